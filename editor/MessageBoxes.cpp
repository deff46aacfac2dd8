/*
 * Builds each modal box, waits in exec() for the user, and turns an answer into a bool or an enum.
 * The boxes with a single Ok button end in showBox(), and listed() lays out a text with a list
 * under it for messages and questions alike. The questions build their own box, because they need
 * their own buttons and a chosen default. Those made of standard buttons read the answer from
 * exec(); those with custom buttons compare clickedButton() instead.
 */
#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

#include "DisplayText.h"

namespace clusteredit {

const char *const kProgramName = "Velquor IPC Editor";

namespace {

constexpr int kMaxListedLines = 20;

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, kProgramName, text, QMessageBox::Ok, parent);
    box.exec();
}

// `text`, an empty line and `lines`, at most kMaxListedLines of them, the rest counted, so that the box fits on the
// screen.
QString listed(const QString &text, const QStringList &lines)
{
    // mid() returns the whole list when it is shorter than the limit. With 27 lines, 20 are shown
    // and a last line reads "... and 7 more"; with exactly 20 nothing is added.
    QStringList shown = lines.mid(0, kMaxListedLines);
    if (lines.size() > kMaxListedLines)
        shown << QString("... and %1 more").arg(lines.size() - kMaxListedLines);
    return text + "\n\n" + shown.join('\n');
}

}  // namespace

void showWarning(QWidget *parent, const QString &text) { showBox(parent, QMessageBox::Warning, text); }

void showInformation(QWidget *parent, const QString &text) { showBox(parent, QMessageBox::Information, text); }

void showWarningList(QWidget *parent, const QString &text, const QStringList &lines)
{
    showWarning(parent, listed(text, lines));
}

void showInformationList(QWidget *parent, const QString &text, const QStringList &lines)
{
    showInformation(parent, listed(text, lines));
}

void showFailure(QWidget *parent, const QString &error, const QStringList &readerWarnings)
{
    // The heading goes in as the first list line and so counts against the limit: 25 warnings make
    // 26 lines, of which the heading and 19 warnings show, followed by "... and 6 more".
    if (readerWarnings.isEmpty())
        showWarning(parent, error);
    else
        showWarningList(parent, error, QStringList{"The reader warned:"} + readerWarnings);
}

void showReaderWarnings(QWidget *parent, const QString &fileName, const QStringList &warnings)
{
    // One arg() call fills both places in a single pass, so a file name that itself contains %2 is
    // shown as it is.
    showWarningList(
        parent, QString("Opened %1 with %2:").arg(fileName, counted(warnings.size(), "warning", "warnings")), warnings);
}

bool askToApplyOthers(QWidget *parent, const QString &question, const QStringList &failures)
{
    QMessageBox box(QMessageBox::Warning, kProgramName, listed(question, failures),
                    QMessageBox::Apply | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Apply;
}

bool askToReplaceObjects(QWidget *parent, int csvRows, int tableRows)
{
    QMessageBox box(QMessageBox::Question, kProgramName,
                    QString("The CSV file has %1; the table has %2.")
                        .arg(counted(csvRows, "object", "objects"), counted(tableRows, "object", "objects")),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText("Replace the whole table?");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool askAboutList(QWidget *parent, const QString &text, const QStringList &lines, const QString &accept)
{
    QMessageBox box(QMessageBox::Question, kProgramName, listed(text, lines), QMessageBox::Cancel, parent);
    QPushButton *acceptButton = box.addButton(accept, QMessageBox::AcceptRole);
    box.setDefaultButton(acceptButton);
    // For a button added with its own text, exec() returns no standard button to compare with, so
    // the clicked button's pointer decides.
    box.exec();
    return box.clickedButton() == acceptButton;
}

bool askToCancelTaskAndQuit(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, kProgramName, "A task is still running.", QMessageBox::NoButton, parent);
    box.setInformativeText("Cancel it and quit, or keep working?");
    QPushButton *quit = box.addButton("Cancel Task and &Quit", QMessageBox::DestructiveRole);
    QPushButton *keep = box.addButton("&Keep Working", QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    // Closing the box or pressing Escape then counts as a click on this button, so neither cancels
    // the task.
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == quit;
}

UnsavedChangesAnswer askAboutUnsavedChanges(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, kProgramName, "The theme has unsaved changes.",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText("Do you want to save them?");
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedChangesAnswer::Save;
    case QMessageBox::Discard: return UnsavedChangesAnswer::Discard;
    // Cancel and closing the box both land here, because Qt takes the Cancel button as the escape
    // button.
    default: return UnsavedChangesAnswer::Cancel;
    }
}

}  // namespace clusteredit
