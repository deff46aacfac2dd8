/*
 * Bundles picture, object and font commands into one undo step by holding them as members and
 * calling their redo() and undo() itself; they are not pushed on the undo stack, so they get empty
 * names.
 */
#include "ModApplyCommand.h"

#include "ObjectFields.h"

namespace clusteredit {

namespace {

std::vector<PictureCommand::Change> pictureChanges(const Theme::ModPlan &plan)
{
    std::vector<PictureCommand::Change> changes;
    for (const Theme::ModPlan::PictureEdit &edit : plan.pictures)
        changes.push_back({edit.index, edit.picture, {}});  // a mod's picture comes without notes
    return changes;
}

}  // namespace

ModApplyCommand::ModApplyCommand(ThemeDocument &document, const Theme::ModPlan &plan, const QString &modName)
    : QUndoCommand("Apply mod " + modName), m_pictures(document, pictureChanges(plan), QString())
{
    if (!plan.objects.empty()) {
        // The edits are laid over a full copy of the table, so two edits to the same row add up.
        // at() throws for a row outside the table.
        std::vector<ImageSection::HeaderRecord> records = document.objects().exportLines();
        for (const Theme::ModPlan::ObjectEdit &edit : plan.objects)
            Theme::setObjectField(records.at(size_t(edit.row)), edit.field, edit.value);
        // This command reads its "before" state from the model when constructed, so it must be
        // built before redo() changes anything.
        m_objects = std::make_unique<ImportObjectsCommand>(document.objects(), std::move(records), QString());
    }
    for (const Theme::ModPlan::FontEdit &edit : plan.fonts)
        m_fonts.push_back(std::make_unique<FontCommand>(document, edit.index, edit.font, QString()));
}

void ModApplyCommand::redo()
{
    m_pictures.redo();
    if (m_objects)
        m_objects->redo();
    for (const auto &font : m_fonts)
        font->redo();
}

void ModApplyCommand::undo()
{
    // Undo takes the parts back in the reverse order of redo(), the last font first.
    for (auto font = m_fonts.rbegin(); font != m_fonts.rend(); ++font)
        (*font)->undo();
    if (m_objects)
        m_objects->undo();
    m_pictures.undo();
}

}  // namespace clusteredit
