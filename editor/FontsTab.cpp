/*
 * Lets the user pick a font in a table, see it drawn, and export, replace or revert it. The
 * table's selection is the shared state: the actions on one font ask selectedFont() when they
 * start, and -1 means none. Replacing and reverting push a command on the document's undo stack;
 * the document's fontChanged signal then brings the model, the preview and the buttons up to date,
 * so undo and redo take the same path. The button and a dropped file both end in
 * replaceSelectedFont().
 */
#include "FontsTab.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "DisplayText.h"
#include "DroppedFile.h"
#include "FileDialogs.h"
#include "FontCommand.h"
#include "FontDiff.h"
#include "FontExport.h"
#include "FontPreview.h"
#include "FontReplace.h"
#include "FontTableModel.h"
#include "MessageBoxes.h"
#include "TaskRunner.h"

namespace clusteredit {

namespace {

using Place = EditorSettings::Place;

// These limit what is taken as a drop. The file dialog goes by kFontFilter, which names the same
// extensions and has to change along with them, but also offers all files.
const QStringList kFontExtensions = {"ttf", "otf"};
const int kTableWidth = 420;  // the table's first width: its columns with names of the usual length
// Passed through tr() where it is used. The order of the patterns matters: askSaveFile() takes its
// fallback suffix from the first one, here "ttf".
const char *const kFontFilter = "Fonts (*.ttf *.otf);;All Files (*)";

// A new font is checked while the window waits: a font the parser needs longer for is refused, not waited for.
Theme::FontProbeLimits editorProbeLimits()
{
    // Processor time and elapsed time are limited apart: a check that merely waits uses hardly any
    // of the first and meets only the second. Limits not set here keep their defaults.
    Theme::FontProbeLimits limits;
    limits.cpuSeconds = 5;
    limits.wallSeconds = 15;
    return limits;
}

QString labelOf(const Theme::FontInspection &inspection) { return fromUtf8(Theme::fontLabel(inspection)); }

// "DejaVu Serif Bold.ttf" for a font that has names, "font_1.ttf" otherwise; no character that a file name cannot
// hold.
QString proposedFileName(const Theme::FontRecord &record)
{
    const Theme::FontInspection inspection = record.inspection();
    // parses() comes first in both conditions, because the facts are read only of a font that
    // parses. One that parses but has an empty family name is numbered too.
    QString name = inspection.parses() && !inspection.facts->family.empty() ? labelOf(inspection)
                                                                            : QString("font_%1").arg(record.index);
    // Done before the extension is added: "A/B: C" becomes "A_B_ C". The label comes from the
    // font's own names, which may hold any character.
    name.replace(QRegularExpression(R"([/\\:*?"<>|\x00-\x1F])"), "_");
    return name + (inspection.parses() && inspection.facts->openType ? ".otf" : ".ttf");
}

}  // namespace

FontsTab::FontsTab(ThemeDocument &document, EditorSettings &settings, QWidget *parent)
    : QWidget(parent), m_document(document), m_settings(settings)
{
    setObjectName("tab_fonts");
    setAcceptDrops(true);
    // Created before the tab connects to the document itself, which settles the order in which the
    // two hear of a changed font (see the fontChanged connection below).
    m_model = new FontTableModel(document, this);
    m_table = new QTableView;
    m_table->setObjectName("tableView_fonts");
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call above, which sets the mode of all columns: Family then takes the
    // width the others leave.
    m_table->horizontalHeader()->setSectionResizeMode(FontTableModel::Family, QHeaderView::Stretch);
    // Without a comparison the column would be empty; setComparison() shows it.
    m_table->setColumnHidden(FontTableModel::Changed, true);
    m_onlyThere = new QLabel;
    m_onlyThere->setObjectName("label_fontsOnlyThere");
    m_onlyThere->setWordWrap(true);
    m_onlyThere->hide();

    // Made without a parent, like the table and the label: the layouts and the splitter adopt
    // them.
    auto *listSide = new QWidget;
    auto *listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_table, 1);
    listLayout->addWidget(m_onlyThere);
    listLayout->addWidget(createButtons());

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName("splitter_fonts");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(listSide);
    splitter->addWidget(createPreviewSide());
    // The table needs little room; the preview's large sizes need all there is.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // Starting widths of 420 and 840, which the splitter fits to the room there is; the stretch
    // factors share out later changes of size.
    splitter->setSizes({kTableWidth, 2 * kTableWidth});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // The selection model exists only since setModel() above. Setting another model would create a
    // new one, and this connection would have to be made again.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FontsTab::showSelectedFont);
    // Read before the reset, because the view has dropped the selection by the time modelReset
    // arrives.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_selectedBeforeReset = selectedFont(); });
    // A new document shows its first font at once; after a save the same font stays selected.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // With nothing selected before, max(-1, 0) gives row 0; row 3 stays row 3. If the table
        // now has fewer rows, selectFont() clears the selection.
        selectFont(std::max(m_selectedBeforeReset, 0));
        // Called directly as well, since an empty table selects nothing and so sends no
        // selectionChanged to clear the old preview.
        showSelectedFont();
    });
    // Slots run in the order they were connected. The model connected to this signal in its
    // constructor, so its row is already new when updateButtons() asks isReplaced().
    connect(&m_document, &ThemeDocument::fontChanged, this, &FontsTab::fontChanged);
    // The model filled itself before the connections above existed, so the first state is shown by
    // hand.
    showSelectedFont();
}

QWidget *FontsTab::createButtons()
{
    m_exportFont = new QPushButton(tr("Export font"));
    m_exportFont->setObjectName("pushButton_exportFont");
    m_exportAll = new QPushButton(tr("Export all fonts"));
    m_exportAll->setObjectName("pushButton_exportAllFonts");
    m_replace = new QPushButton(tr("Replace font..."));
    m_replace->setObjectName("pushButton_replaceFont");
    m_replace->setToolTip(tr("Replace the selected font by a TrueType or OpenType file (or drop one onto this tab)"));
    m_revert = new QPushButton(tr("Revert"));
    m_revert->setObjectName("pushButton_revertFont");
    m_revert->setToolTip(tr("Put back the font the file holds"));
    connect(m_exportFont, &QPushButton::clicked, this, &FontsTab::exportFont);
    connect(m_exportAll, &QPushButton::clicked, this, &FontsTab::exportAllFonts);
    connect(m_replace, &QPushButton::clicked, this, &FontsTab::replaceFont);
    connect(m_revert, &QPushButton::clicked, this, &FontsTab::revertFont);

    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : {m_exportAll, m_exportFont, m_replace, m_revert})
        layout->addWidget(button);
    layout->addStretch(1);
    return buttons;
}

QWidget *FontsTab::createPreviewSide()
{
    m_sample = new QLineEdit(tr("Range 412 km  21:45  ABC abc"));
    m_sample->setObjectName("lineEdit_fontSample");
    m_sample->setPlaceholderText(tr("Sample text"));
    m_sample->setClearButtonEnabled(true);
    m_sample->setAcceptDrops(false);  // a font file dropped here replaces the font, as anywhere on the tab
    m_preview = new FontPreview;
    m_preview->setObjectName("fontPreview");
    // textChanged reports only later edits, so the initial text is handed over here.
    m_preview->setSampleText(m_sample->text());
    connect(m_sample, &QLineEdit::textChanged, m_preview, &FontPreview::setSampleText);
    auto *area = new QScrollArea;
    area->setObjectName("scrollArea_fontPreview");
    area->setWidget(m_preview);
    // The area then gives the preview the visible space but no less than its minimumSizeHint(), so
    // a large font sheet scrolls and a message fits the width.
    area->setWidgetResizable(true);

    auto *sampleRow = new QHBoxLayout;
    auto *label = new QLabel(tr("Sample text:"));
    label->setBuddy(m_sample);
    sampleRow->addWidget(label);
    sampleRow->addWidget(m_sample, 1);
    auto *side = new QWidget;
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sampleRow);
    layout->addWidget(area, 1);
    return side;
}

int FontsTab::selectedFont() const
{
    // In single selection mode there is at most one row.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FontsTab::selectFont(int index)
{
    // Covers -1 as well as a row that is gone, such as 5 in a table of 3.
    if (index < 0 || index >= m_model->rowCount()) {
        m_table->clearSelection();
        return;
    }
    m_table->selectRow(index);
}

void FontsTab::showSelectedFont()
{
    // First, because the branches below return early and the buttons have to be right in those
    // cases too.
    updateButtons();
    const int index = selectedFont();
    // Checked against the document's list, not the model's, since that is the one read below.
    if (index < 0 || size_t(index) >= m_document.fonts().size()) {
        // No text while no document is open; otherwise the message tells a theme without fonts
        // from a missing selection.
        m_preview->showMessage(!m_document.isOpen()       ? QString()
                               : m_model->rowCount() == 0 ? tr("This theme has no fonts")
                                                          : tr("Select a font"));
        return;
    }
    const Theme::FontRecord &record = m_document.fonts()[size_t(index)];
    const Theme::FontInspection inspection = record.inspection();
    if (!inspection.parses()) {
        m_preview->showMessage(tr("Font %1 cannot be shown: %2").arg(index).arg(fromUtf8(inspection.problem)));
        return;
    }
    const Theme::FontFacts &facts = *inspection.facts;
    QStringList details = {tr("Font %1").arg(index), tr("%1 glyphs").arg(QLocale().toString(facts.glyphs)),
                           facts.openType ? tr("OpenType (CFF) outlines") : tr("TrueType outlines"),
                           tr("%1 bytes").arg(QLocale().toString(qulonglong(record.bytes().size())))};
    if (record.replaced())
        details << tr("replaced, not saved yet");
    const ByteView bytes = record.bytes();
    // The QByteArray constructor copies the bytes, so the preview does not depend on the record,
    // whose font may be exchanged later.
    m_preview->showFont(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())),
                        labelOf(inspection), details.join(QString::fromUtf8(" \u00B7 ")));
}

void FontsTab::updateButtons()
{
    const int index = selectedFont();
    m_exportFont->setEnabled(index >= 0);
    m_exportAll->setEnabled(m_model->rowCount() > 0);
    m_replace->setEnabled(index >= 0);
    // isReplaced() is false for -1, so no selection also disables the button.
    m_revert->setEnabled(m_model->isReplaced(index));
}

void FontsTab::fontChanged(int index)
{
    // The font is loaded into the preview again only when it is the one shown; showSelectedFont()
    // updates the buttons itself.
    if (index == selectedFont())
        showSelectedFont();
    else
        updateButtons();
}

void FontsTab::setComparison(std::shared_ptr<const ThemeComparison> comparison)
{
    m_table->setColumnHidden(FontTableModel::Changed, comparison == nullptr);
    const QStringList onlyThere = comparison ? comparison->fontsOnlyThere() : QStringList();
    // otherName() is reached only when the list has entries, which it cannot have without a
    // comparison; a null pointer is not followed.
    m_onlyThere->setText(onlyThere.isEmpty() ? QString()
                                             : tr("Only in %1: %2").arg(comparison->otherName(), onlyThere.join("; ")));
    m_onlyThere->setVisible(!onlyThere.isEmpty());
    // Last, because the move empties the pointer that the lines above read.
    m_model->setComparison(std::move(comparison));
}

// ---- Export -------------------------------------------------------------------------------------------------------

void FontsTab::exportFont()
{
    const int index = selectedFont();
    if (index < 0)
        return;
    const Theme::FontRecord &record = m_document.fonts().at(size_t(index));
    // The question about replacing an existing file is settled inside the dialog, so a path that
    // comes back can be written.
    const QString path =
        askSaveFile(this, m_settings, Place::Export, tr("Export font"), proposedFileName(record), tr(kFontFilter));
    if (path.isEmpty())
        return;
    // An empty text from messageOf() counts as success.
    const QString error = messageOf([&] { Theme::writeFontFile(record.bytes(), toPath(path)); });
    if (!error.isEmpty()) {
        showWarning(this, error);
        return;
    }
    emit statusMessage(tr("Exported font %1 to %2").arg(index).arg(shownPath(path)));
}

void FontsTab::exportAllFonts()
{
    if (m_document.fonts().empty())
        return;
    const QString folder = askFolder(this, m_settings, Place::Export, tr("Export all fonts"));
    if (folder.isEmpty())
        return;
    Theme::FontExportSummary summary;
    // An error here ends the export as a whole; fonts that failed one by one are listed in the
    // summary and handled below.
    const QString error = messageOf([&] { summary = Theme::exportAllFonts(m_document.fonts(), toPath(folder)); });
    if (!error.isEmpty()) {
        showWarning(this, error);
        return;
    }
    // Sent even if some fonts failed. With 2 failures among 12 fonts, the warning then says "Could
    // not export 2 of 12 fonts:" above a line for each of them.
    emit statusMessage(tr("Exported %1 to %2").arg(counted(summary.written, "font", "fonts"), shownPath(folder)));
    if (summary.failures.empty())
        return;
    QStringList lines;
    for (const Theme::FontExportFailure &failure : summary.failures)
        lines << tr("Font %1: %2").arg(failure.index).arg(fromUtf8(failure.message));
    showWarningList(this,
                    tr("Could not export %1 of %2 fonts:").arg(summary.failures.size()).arg(m_document.fonts().size()),
                    lines);
}

// ---- Replace and revert -------------------------------------------------------------------------------------------

void FontsTab::replaceFont()
{
    // Asked before the dialog opens, so that the user does not choose a file in vain.
    if (selectedFont() < 0)
        return;
    const QString path = askOpenFile(this, m_settings, Place::Replace, tr("Replace font"), tr(kFontFilter));
    if (!path.isEmpty())
        replaceSelectedFont(path);
}

void FontsTab::replaceSelectedFont(const QString &path)
{
    // Tested again here because a drop arrives without passing replaceFont().
    const int index = selectedFont();
    if (index < 0) {
        showWarning(this, tr("Select a font"));
        return;
    }
    std::shared_ptr<const Theme::LoadedFont> font;
    // The check runs in this call and blocks the window. messageOf() hands an error back as text,
    // so the cursor is restored on failure too, and before the warning opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = messageOf([&] {
        font = std::make_shared<const Theme::LoadedFont>(Theme::loadFontFile(toPath(path), editorProbeLimits()));
    });
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        emit statusMessage(tr("Replace error"));
        showWarning(this, error);
        return;
    }
    // The facts are set aside for the status message, because `font` is moved into the command
    // below.
    Theme::FontInspection inspection;
    inspection.facts = font->facts;
    // push() takes ownership, hence release(), and runs redo() at once: that is when the document
    // gets the font. A font that failed to load has returned above and leaves no undo step.
    m_document.undoStack().push(replaceFontCommand(m_document, index, std::move(font)).release());
    emit statusMessage(tr("Replaced font %1 with %2").arg(index).arg(labelOf(inspection)));
}

void FontsTab::revertFont()
{
    const int index = selectedFont();
    // Also false without a selection. A revert of a font that is not replaced would only add an
    // undo step that changes nothing.
    if (!m_model->isReplaced(index))
        return;
    m_document.undoStack().push(revertFontCommand(m_document, index).release());
    emit statusMessage(tr("Reverted font %1").arg(index));
}

// ---- Drops --------------------------------------------------------------------------------------------------------

void FontsTab::dragEnterEvent(QDragEnterEvent *event) { dragMoveEvent(event); }

// Serves dragEnterEvent() too, as QDragEnterEvent derives from QDragMoveEvent. The test is the one
// dropEvent() makes, so the cursor promises what a drop will do.
void FontsTab::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFile(event->mimeData(), kFontExtensions).isEmpty())
        event->ignore();  // the window's own drop handling gets it
    else
        event->acceptProposedAction();
}

void FontsTab::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData(), kFontExtensions);
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    // Accepts the drop itself, before the font is checked; a font that is refused is reported
    // later by replaceSelectedFont().
    event->acceptProposedAction();
    // Once the drop has ended: the program the file came from waits for it, and a message box may follow.
    QTimer::singleShot(0, this, [this, path] {
        // The tab is the timer's context object, so nothing runs if it is destroyed first. The
        // path is captured by value because the event and its data are gone by now. The font
        // replaced is the one selected at this moment.
        if (isEnabled())  // no task has started meanwhile
            replaceSelectedFont(path);
    });
}

}  // namespace clusteredit
