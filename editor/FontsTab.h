#pragma once
// The Fonts tab: the document's font items as a table (index, family, style, glyphs, size; replaced rows gray, the
// Changed column while a comparison is shown) beside a preview of the selected font drawn from its bytes, with a
// sample text the user can edit. Export font, Export all fonts, Replace font (a file dialog, or a TrueType or OpenType
// file dropped onto the tab) and Revert; a replacement and a revert are undo steps of the document. A new font is
// checked by the theme core in a child process, so a font that breaks the font parser is an error message here.

#include <QString>
#include <QWidget>

#include <memory>

#include "EditorSettings.h"
#include "ThemeComparison.h"
#include "ThemeDocument.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace clusteredit {

class FontPreview;
class FontTableModel;

class FontsTab : public QWidget {
    Q_OBJECT

public:
    // Shows the fonts of `document`; both outlive the tab.
    FontsTab(ThemeDocument &document, EditorSettings &settings, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    FontPreview *preview() const { return m_preview; }
    // The font index of the selected row, -1 when none is selected.
    int selectedFont() const;
    void selectFont(int index);

    // Replaces the selected font by the font file `path` as one undo step, or says why it cannot (a message box).
    void replaceSelectedFont(const QString &path);
    // Marks the fonts as `comparison` found them; null removes the marks.
    void setComparison(std::shared_ptr<const ThemeComparison> comparison);

signals:
    // A line for the window's status bar ("Replaced font 1 with DejaVu Sans Book").
    void statusMessage(const QString &text);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QWidget *createButtons();
    QWidget *createPreviewSide();
    void showSelectedFont();
    void updateButtons();
    void fontChanged(int index);
    void exportFont();
    void exportAllFonts();
    void replaceFont();
    void revertFont();

    ThemeDocument &m_document;
    EditorSettings &m_settings;
    FontTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_onlyThere = nullptr;  // the fonts only a compared theme has
    QLineEdit *m_sample = nullptr;
    FontPreview *m_preview = nullptr;
    QPushButton *m_exportFont = nullptr;
    QPushButton *m_exportAll = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_revert = nullptr;
    int m_selectedBeforeReset = -1;
};

}  // namespace clusteredit
