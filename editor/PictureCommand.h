#pragma once
// The undo step of every change of the document's pictures: a replacement, a revert to the file's picture, a folder
// import. It holds one picture for each picture it changes; redo and undo are the same exchange through the
// document (ThemeDocument::exchangePicture), each putting in what the step holds and keeping what it displaced.

#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <memory>
#include <vector>

#include "EifImageBase.h"
#include "PictureFolderImport.h"
#include "ThemeDocument.h"

namespace clusteredit {

class PictureCommand : public QUndoCommand {
public:
    struct Change {
        int index = 0;
        ThemeDocument::Picture picture;
        QStringList notes;  // what the picture's conversion lost of its file; they go and come back with it
    };

    // Changes the given pictures (each index once) of `document`, named `text` in the Edit menu.
    PictureCommand(ThemeDocument &document, std::vector<Change> changes, const QString &text);

    void redo() override;
    void undo() override;

private:
    void exchange();

    ThemeDocument &m_document;
    std::vector<Change> m_changes;
};

// Picture `index` replaced by `picture`, with the `notes` of its conversion: "Replace gauges/gauge_01.eif".
std::unique_ptr<PictureCommand> replacePictureCommand(ThemeDocument &document, int index,
                                                      ThemeDocument::Picture picture, QStringList notes);

// Picture `index` back as the file holds it: "Revert gauges/gauge_01.eif".
std::unique_ptr<PictureCommand> revertPictureCommand(ThemeDocument &document, int index);

// The replacements of a folder import (readPictureFolder on the document's pictures) with their notes, all in one
// step, which takes their pictures: "Import images from <folderName>". Throws std::invalid_argument "Replacement for
// picture <index> does not apply" (and takes nothing) when an index is not a picture of the document or a replacement
// holds no picture.
std::unique_ptr<PictureCommand> folderImportCommand(ThemeDocument &document,
                                                    std::vector<Theme::PictureReplacement> &replacements,
                                                    const QString &folderName);

}  // namespace clusteredit
