#pragma once
// The Objects tab: the objects table of the document, editable in place, with its export to and import from a CSV
// file. A value typed into a cell is judged before it goes in: a refusal is explained in the status line, a value
// taken is an undo step of the document, and so is an import. A value still being typed goes in when the document
// collects its pending edits.

#include <QString>
#include <QWidget>

#include <memory>

#include "EditorSettings.h"

class QModelIndex;
class QTableView;
class Ui_ObjectsTab;

namespace clusteredit {

class StatusLine;
class ThemeDocument;

class ObjectsTab : public QWidget {
    Q_OBJECT

public:
    // Shows the objects of `document`; dialogs remember their folders in `settings`, outcomes go to `status`. All of
    // them outlive the tab.
    ObjectsTab(ThemeDocument &document, EditorSettings &settings, StatusLine &status, QWidget *parent = nullptr);
    ~ObjectsTab() override;

    // The table view ("tableView"), whose selection the Screen tab shares.
    QTableView &table();

    void exportCsv();
    void importCsv();

private:
    // A value still being typed into a cell goes in (or is refused) now, as Enter would have it.
    void commitCellEditor();
    // A value typed into cell `index`: refused with the reason in the status line, or made an undo step.
    void cellValueEntered(const QModelIndex &index, const QString &text);

    std::unique_ptr<Ui_ObjectsTab> ui;
    ThemeDocument &m_document;
    EditorSettings &m_settings;
    StatusLine &m_status;
};

}  // namespace clusteredit
