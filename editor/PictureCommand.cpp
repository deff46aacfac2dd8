/*
 * Builds and runs the undo steps that swap pictures in and out of the document. The three
 * functions at the end only gather changes and a menu text into a command and leave the document's
 * pictures as they are; the swap happens when redo runs, which QUndoStack::push does first. From
 * then on undo and redo must alternate, as the undo stack calls them, because each run only trades
 * the held pictures for the document's current ones.
 */
#include "PictureCommand.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "DisplayText.h"

namespace clusteredit {

namespace {

QString nameOf(const ThemeDocument &document, int index) { return fromUtf8(document.pictures().at(index).name); }

std::vector<PictureCommand::Change> oneChange(int index, ThemeDocument::Picture picture, QStringList notes = {})
{
    std::vector<PictureCommand::Change> changes(1);
    changes[0].index = index;
    changes[0].picture = std::move(picture);
    changes[0].notes = std::move(notes);
    return changes;
}

}  // namespace

PictureCommand::PictureCommand(ThemeDocument &document, std::vector<Change> changes, const QString &text)
    : QUndoCommand(text), m_document(document), m_changes(std::move(changes))
{
}

void PictureCommand::redo() { exchange(); }

void PictureCommand::undo() { exchange(); }

void PictureCommand::exchange()
{
    // The held picture is moved out and its place refilled with the returned one, so after redo
    // the step keeps the old picture and after undo the new one again.
    for (Change &change : m_changes)
        change.picture = m_document.exchangePicture(change.index, std::move(change.picture), change.notes);
}

std::unique_ptr<PictureCommand> replacePictureCommand(ThemeDocument &document, int index,
                                                      ThemeDocument::Picture picture, QStringList notes)
{
    return std::make_unique<PictureCommand>(document, oneChange(index, std::move(picture), std::move(notes)),
                                            "Replace " + nameOf(document, index));
}

std::unique_ptr<PictureCommand> revertPictureCommand(ThemeDocument &document, int index)
{
    return std::make_unique<PictureCommand>(document, oneChange(index, document.filePicture(index)),
                                            "Revert " + nameOf(document, index));
}

std::unique_ptr<PictureCommand> folderImportCommand(ThemeDocument &document,
                                                    std::vector<Theme::PictureReplacement> &replacements,
                                                    const QString &folderName)
{
    // The whole list is checked before the first picture is moved out below, so a throw leaves the
    // caller's replacements intact.
    for (const Theme::PictureReplacement &replacement : replacements) {
        if (document.pictures().count(replacement.index) == 0 || !replacement.eif)
            throw std::invalid_argument("Replacement for picture " + std::to_string(replacement.index) +
                                        " does not apply");
    }
    std::vector<PictureCommand::Change> changes;
    for (Theme::PictureReplacement &replacement : replacements)
        changes.push_back({replacement.index, std::move(replacement.eif), fromUtf8Lines(replacement.notes)});
    return std::make_unique<PictureCommand>(document, std::move(changes), "Import images from " + folderName);
}

}  // namespace clusteredit
