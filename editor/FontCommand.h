#pragma once
// The undo step of a change of one font item: a replacement or a revert to the file's own font. Redo and undo are
// the same exchange through the document (ThemeDocument::exchangeFont), each putting in what the step holds and
// keeping what it displaced.

#include <QString>
#include <QUndoCommand>

#include <memory>

#include "ThemeDocument.h"

namespace clusteredit {

class FontCommand : public QUndoCommand {
public:
    // Gives font `index` of `document` the replacement `font` (null: the file's own font), named `text` in the Edit
    // menu.
    FontCommand(ThemeDocument &document, int index, ThemeDocument::Font font, const QString &text,
                QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    void exchange();

    ThemeDocument &m_document;
    int m_index;
    ThemeDocument::Font m_font;
};

// Font `index` replaced by `font`: "Replace font 1 (DejaVu Sans Book)".
std::unique_ptr<FontCommand> replaceFontCommand(ThemeDocument &document, int index, ThemeDocument::Font font);

// Font `index` back as the file holds it: "Revert font 1".
std::unique_ptr<FontCommand> revertFontCommand(ThemeDocument &document, int index);

}  // namespace clusteredit
