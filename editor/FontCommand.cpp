/*
 * Builds the undo steps for font changes. The factories only create a step and leave the document
 * untouched: pushing the step on the undo stack runs its first redo().
 */
#include "FontCommand.h"

#include <utility>

#include "DisplayText.h"
#include "FontDiff.h"

namespace clusteredit {

FontCommand::FontCommand(ThemeDocument &document, int index, ThemeDocument::Font font, const QString &text,
                         QUndoCommand *parent)
    : QUndoCommand(text, parent), m_document(document), m_index(index), m_font(std::move(font))
{
}

void FontCommand::redo() { exchange(); }

void FontCommand::undo() { exchange(); }

void FontCommand::exchange() { m_font = m_document.exchangeFont(m_index, std::move(m_font)); }

std::unique_ptr<FontCommand> replaceFontCommand(ThemeDocument &document, int index, ThemeDocument::Font font)
{
    // The label is made from the facts of `font`, which must not be null, and before the move
    // below gives the pointer to the command.
    Theme::FontInspection inspection;
    inspection.facts = font->facts;
    const QString text = QString("Replace font %1 (%2)").arg(index).arg(fromUtf8(Theme::fontLabel(inspection)));
    return std::make_unique<FontCommand>(document, index, std::move(font), text);
}

std::unique_ptr<FontCommand> revertFontCommand(ThemeDocument &document, int index)
{
    return std::make_unique<FontCommand>(document, index, nullptr, QString("Revert font %1").arg(index));
}

}  // namespace clusteredit
