#pragma once
// Answers the modal dialogs that the window opens (file dialogs, message boxes) the way a user would:
// each expected dialog gets the next queued answer; a dialog nobody expected is recorded and closed,
// so a test can never hang on it.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class QFileDialog;
class QWidget;

class DialogAnswerer : public QObject {
    Q_OBJECT

public:
    DialogAnswerer();

    // Queues an answer for the next modal dialog.
    void expect(std::function<void(QWidget *)> answer);
    // Next dialog is a file dialog: type `path` into its file name field and accept it. `seen`, when
    // given, receives the file name the dialog proposed; `filter`, when given, is the name filter chosen first.
    // The dialog's question whether an existing file is replaced is left out unless `askOverwrite`; then it comes
    // as a message box, answered by the next expected answer.
    void expectFile(const QString &path, QString *proposed = nullptr, const QString &filter = QString(),
                    bool askOverwrite = false);
    // Next dialog is a file dialog that the user cancels.
    void expectFileCancel();
    // Next dialog is a message box with a single Ok button: record its text, informative text, title and icon,
    // press Ok.
    void expectMessage();
    // Next dialog is a message box with the given standard buttons: record it like expectMessage (and its buttons
    // in `questions`), press `answer`.
    void expectQuestion(QMessageBox::StandardButton answer);

    // Next dialog is a message box: record its text and buttons in `choices` ("Export all images as: BMP|Cancel|PNG
    // default BMP"), press the button labelled `button`.
    void expectChoice(const QString &button);

    bool allAnswered() const { return m_answers.empty(); }

    // Title and filters ("title | filter;;filter") of every file dialog that was answered, in order.
    QStringList fileDialogs;
    // The folder each of them started in.
    QStringList fileDialogFolders;
    // What the message boxes showed, in order.
    QStringList messages;
    QStringList details;  // their informative texts
    QStringList titles;
    QList<int> icons;
    // Of every question answered: its buttons, sorted, and its default button ("Cancel|Discard|Save default Save").
    QStringList questions;
    // Of every choice answered (expectChoice): its text, its buttons sorted, and its default button.
    QStringList choices;
    // Texts of dialogs that came without an expected answer (message boxes) or their class names.
    QStringList unexpected;

private:
    void poll();
    // Records a dialog that did not get the expected answer and closes it.
    void reject(QWidget *modal);
    void recordFileDialog(const QFileDialog &dialog);
    void recordMessage(const QMessageBox &box);

    QTimer m_timer;
    std::deque<std::function<void(QWidget *)>> m_answers;
    QPointer<QWidget> m_lastAnswered;
};

// Waits until `condition` holds, processing events, at most `ms` milliseconds; returns whether it held.
bool waitFor(const std::function<bool()> &condition, int ms = 20000);
