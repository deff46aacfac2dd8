#pragma once
// The real main window with handles on its widgets, its dialogs answered by a DialogAnswerer, and the
// status texts it showed recorded. Its settings live in a file of the test's own, never in the user's.

#include <QAction>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QModelIndex>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "DialogAnswerer.h"
#include "MainWindow.h"
#include "PicturePreview.h"

// Sends a drag of the local file `path` onto `target`, then the drop; whether both were accepted.
bool dropFile(QWidget *target, const QString &path);

struct EditorHarness {
    // The window keeps its settings in `settingsFile` (an INI file, which several windows may share), or in a
    // fresh file of the harness's own when none is given.
    explicit EditorHarness(const QString &settingsFile = QString());
    ~EditorHarness();

    QAction *action(const char *name) const;
    QAction *aboutAction() const;
    QMenu *menu(const char *name) const;
    // The picture table ("lw") and what it shows, by picture index (rows move as the table is sorted or filtered).
    QTableView *list() const;
    int pictureRows() const;
    // The cell of picture `key` in `column` (PictureTableModel::Column) of the view; invalid when it is filtered out.
    QModelIndex pictureCell(int key, int column) const;
    QString pictureName(int key) const;
    QBrush pictureBackground(int key) const;
    // The picture index of the selected row, -1 when none is selected.
    int selectedPicture() const;
    // Makes picture `key`'s row the current and only selected one, as the keyboard would.
    void setSelectedPicture(int key);
    QLineEdit *search() const;
    QLabel *label(const char *name) const;
    QString status() const;
    QPushButton *button(const char *name) const;
    QWidget *objectsTab() const;
    QTableView *table() const;
    // The status bar's "Opened with N warnings" button.
    QToolButton *warningsButton() const;
    // The picture the preview shows, at its own size (null pixmap when none).
    QPixmap preview() const;
    clusteredit::PicturePreview *previewWidget() const;

    // Open `path` through the Open action and its dialog; waits until the unpack has ended.
    bool open(const QString &path);
    // Waits until no task runs any more (the Close action is enabled again).
    bool waitIdle();
    // Selects the row of picture `key` as a click would.
    void select(int key);
    // Types `text` into the cell as a user would (editor opened, text typed, Enter pressed); false
    // when no editor opened or it did not close.
    bool editCell(int row, int column, const QString &text);
    // Opens the cell's editor and types `text` without pressing Enter; false when no editor opened.
    bool typeIntoCell(int row, int column, const QString &text);
    // The value a cell of the objects table shows.
    QString cell(int row, int column) const;

    // Whether QCoreApplication::quit() was called since the last look, which is forgotten then: after a quit every
    // event loop that starts (a modal dialog's too) returns at once, so the test process could not go on.
    static bool takeQuitRequest();

    QTemporaryDir ownSettings;
    std::unique_ptr<MainWindow> window;
    DialogAnswerer dialogs;
    // label_Status texts after every progress report, in order.
    QStringList progressTexts;
};
