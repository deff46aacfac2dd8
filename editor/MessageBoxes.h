#pragma once
// The window's message boxes, built one way: the program's name as title, the main window as parent, shown modal.

#include <QString>
#include <QStringList>

class QWidget;

namespace clusteredit {

// The program's name, as the window title and every message box show it.
extern const char *const kProgramName;

// A warning with one Ok button.
void showWarning(QWidget *parent, const QString &text);

// An information with one Ok button.
void showInformation(QWidget *parent, const QString &text);

// A warning with one Ok button: `text`, an empty line, then `lines`, one per line (in the box's text, so that a line
// wraps only when it is wider than the box can grow); beyond the first 20 the rest are counted ("... and 7 more"),
// so that the box fits on the screen.
void showWarningList(QWidget *parent, const QString &text, const QStringList &lines);

// An information with one Ok button over a list, laid out as showWarningList lays it out.
void showInformationList(QWidget *parent, const QString &text, const QStringList &lines);

// A question over a list, laid out as showWarningList lays it out, with the buttons `accept` (the default) and
// Cancel. True when the user chose `accept`; closing the box counts as Cancel.
bool askAboutList(QWidget *parent, const QString &text, const QStringList &lines, const QString &accept);

// A failed open or comparison: `error`, then what the reader warned about while reading the file, which may explain
// it ("The reader warned:" and one line per warning; nothing when there are none).
void showFailure(QWidget *parent, const QString &error, const QStringList &readerWarnings);

// What the reader warned about while opening `fileName`: "Opened theme.vbf with 2 warnings:" and one line per warning.
void showReaderWarnings(QWidget *parent, const QString &fileName, const QStringList &warnings);

// The question after an import of edited pictures of which some files could not be used: `question` ("3 files could
// not be used; apply the other 297?"), an empty line and the files with their reasons (listed as showWarningList
// lists them), with Apply and Cancel. Cancel, the default, and closing the box apply nothing. True for Apply.
bool askToApplyOthers(QWidget *parent, const QString &question, const QStringList &failures);

// The question before an objects CSV of `csvRows` rows replaces the table of `tableRows`: "The CSV file has 10
// objects; the table has 123." / "Replace the whole table?" with Yes and No. No, the default, and closing the box
// keep the table. True for Yes.
bool askToReplaceObjects(QWidget *parent, int csvRows, int tableRows);

// The question when the program is to end while a task runs: "A task is still running." / "Cancel it and quit, or keep
// working?" with "Cancel Task and Quit" and "Keep Working" (the default). Closing the box keeps working. True for
// "Cancel Task and Quit".
bool askToCancelTaskAndQuit(QWidget *parent);

// The question before an action that would drop unsaved changes: "The theme has unsaved changes." / "Do you want to
// save them?" with Save (the default), Discard and Cancel. Closing the box counts as Cancel.
enum class UnsavedChangesAnswer { Save, Discard, Cancel };
UnsavedChangesAnswer askAboutUnsavedChanges(QWidget *parent);

}  // namespace clusteredit
