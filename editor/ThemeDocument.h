#pragma once
// The window's document: the opened theme (container, decoded pictures, objects table, fonts), the file that Save
// writes, and its undo history, whose clean state tells whether the document holds unsaved edits. Only the GUI thread
// changes which theme is the document; a background task may work on the theme's contents while the window keeps
// the controls that start work disabled.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EifImageBase.h"
#include "FontRecord.h"
#include "HeaderObjectsModel.h"
#include "ImageSection.h"
#include "PictureMap.h"
#include "ThemeOpen.h"
#include "VbfFile.h"

namespace clusteredit {

class ThemeDocument : public QObject {
    Q_OBJECT

public:
    // A decoded picture, shared with the cache, the undo history and the preview.
    using Picture = std::shared_ptr<const EIF::EifImageBase>;
    // A font that replaces a font item, shared with the undo history.
    using Font = std::shared_ptr<const Theme::LoadedFont>;

    ThemeDocument() = default;

    bool isOpen() const { return m_theme.vbf.loaded; }
    // The file Save writes: the one opened, or the last one saved as. Empty while no theme is open.
    const QString &path() const { return m_path; }
    // The file name part of path().
    QString fileName() const;

    VbfFile &vbf() { return m_theme.vbf; }
    Theme::PictureMap &pictures() { return m_theme.pictures; }
    const Theme::PictureMap &pictures() const { return m_theme.pictures; }
    // The objects table; its edits go through the undo history (ObjectCommands).
    HeaderObjectsModel &objects() { return m_objects; }
    // Every edit of the document, as undo steps; empty and clean after an open, clean again after a save.
    QUndoStack &undoStack() { return m_undo; }
    // The font items, inspected when the theme was opened; a replacement changes through exchangeFont.
    std::vector<Theme::FontRecord> &fonts() { return m_theme.fonts; }
    const std::vector<Theme::FontRecord> &fonts() const { return m_theme.fonts; }
    // What the user should know about the file although it opened (the reader's warnings, in order).
    const std::vector<std::string> &warnings() const { return m_theme.warnings; }

    // A document is open and its undo history is not at the state last opened or saved.
    bool hasUnsavedChanges() const;
    // Has the views hand over what the user typed and did not commit yet (pendingEditsWanted), so that the document
    // is complete before it is judged or read as a whole: asked about, saved, compared.
    void collectPendingEdits() { emit pendingEditsWanted(); }

    // Whether the user was told, for this document, that saving breaks its file's signature; false after adopt.
    bool signatureWarned() const { return m_signatureWarned; }
    void setSignatureWarned() { m_signatureWarned = true; }

    // Gives picture `index` the picture `picture` with its `notes` (what its conversion lost of its file; empty for
    // none) and returns the picture it showed, whose notes `notes` then holds, so that another call can put both back:
    // the one way a picture of the document changes (replace, folder import, revert, and the undo and redo of them).
    // The picture counts as replaced (`replaced`, a gray row, written by the next save) while its pixels differ
    // from those of the file's own picture; null puts the file's own picture back. Emits pictureChanged(index).
    // Throws std::out_of_range for an index that is not a picture of the document, and the decode's PictureError
    // when the file's own picture is needed and does not decode (nothing changed then).
    Picture exchangePicture(int index, Picture picture, QStringList &notes);
    // The notes of picture `index`'s replacement; empty while it is not replaced.
    QStringList pictureNotes(int index) const;
    // Picture `index` as the document's file holds it (what a revert puts back), decoded through the cache. Throws
    // like exchangePicture.
    Picture filePicture(int index) const;

    // Gives font item `index` the replacement `font` (null: the file's own font) and returns the font it had, the
    // file's own as bytes when it had no replacement, which another call can put back, also after a save: the one way a
    // font of the document changes (replace, revert, their undo and redo). A font with the file's own bytes is no
    // replacement. Emits fontChanged(index). Throws std::out_of_range for an index that is not a font item of the
    // document.
    Font exchangeFont(int index, Font font);

    // Makes `theme`, read from `path`, the document; the table shows its records, the undo history is empty.
    void adopt(Theme::OpenedTheme &&theme, const QString &path);

    // Records a successful save of `header` to `path`, which becomes the file Save writes, and marks the undo
    // history clean. `reloaded` (the pictures as the saved file holds them) replaces the pictures unless it is null.
    void markSaved(const QString &path, const std::vector<ImageSection::HeaderRecord> &header,
                   Theme::PictureMap *reloaded);

    // Drops the theme and the undo history: no document is open afterwards.
    void close();

signals:
    // A view holding input not committed yet commits it now (see collectPendingEdits).
    void pendingEditsWanted();
    // Picture `index` shows another picture (its record's `replacement` and `replaced` may have changed).
    void pictureChanged(int index);
    // Font `index` has another replacement (or none).
    void fontChanged(int index);
    // Every font may have changed: a theme was adopted, saved or closed.
    void fontsReset();

private:
    Theme::OpenedTheme m_theme;  // its `header` holds the records as last opened or saved
    QString m_path;
    // The notes of each picture's replacement; kept past a save, so that an undo after it still has them.
    std::map<int, QStringList> m_pictureNotes;
    HeaderObjectsModel m_objects;
    QUndoStack m_undo;  // after the records and pictures: its steps refer to them
    bool m_signatureWarned = false;
};

}  // namespace clusteredit
