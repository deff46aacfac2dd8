/*
 * Answers modal dialogs while the code that opened them is still blocked in their event loop. A
 * timer looks for the active modal widget and hands it to the next queued answer, first in, first
 * out, so a test queues its answers in the order the dialogs will appear and before triggering
 * them. Answers note what the dialog showed in lists the test can check afterwards. A dialog that
 * has no answer or does not fit its answer is noted as unexpected and dismissed, so the test goes
 * on instead of hanging.
 */
#include "DialogAnswerer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

DialogAnswerer::DialogAnswerer()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

void DialogAnswerer::expect(std::function<void(QWidget *)> answer) { m_answers.push_back(std::move(answer)); }

// The text is stored through proposed only when the dialog is answered, so the pointer must stay
// valid until then. With askOverwrite set and an existing file, the overwrite question is a dialog
// of its own and needs another queued answer.
void DialogAnswerer::expectFile(const QString &path, QString *proposed, const QString &filter, bool askOverwrite)
{
    expect([this, path, proposed, filter, askOverwrite](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        // This is the object name inside Qt's own file dialog; a native dialog has no such child
        // and is rejected.
        auto *nameEdit = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (nameEdit == nullptr) {
            reject(widget);
            return;
        }
        recordFileDialog(*dialog);
        // Read before the path is typed in, which would replace the proposal.
        if (proposed != nullptr)
            *proposed = nameEdit->text();
        // The tests overwrite their own scratch files.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !askOverwrite);
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        // Typing into the focused field drops the selection of the proposed file in the list; the field gets no focus
        // on the offscreen platform, so the selection is dropped here.
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
            if (view->selectionModel() != nullptr)
                view->selectionModel()->clearSelection();
        nameEdit->setText(path);
        if (!askOverwrite) {
            // QFileDialog declares accept() protected, so it is called through the base class;
            // being virtual, it still runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
            return;
        }
        // Accepted from an event of its own: the overwrite question opens inside the accept, and the timer that
        // polls is not called again while this answer runs.
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
    });
}

void DialogAnswerer::expectFileCancel()
{
    expect([this](QWidget *widget) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget))
            recordFileDialog(*dialog);
        else
            unexpected << widget->metaObject()->className();
        static_cast<QDialog *>(widget)->reject();
    });
}

void DialogAnswerer::expectMessage()
{
    expect([this](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QAbstractButton *ok = box ? box->button(QMessageBox::Ok) : nullptr;
        // Requiring Ok as the sole button keeps a question such as Ok/Cancel from passing as a
        // plain message.
        if (ok == nullptr || box->buttons().size() != 1) {
            reject(widget);
            return;
        }
        recordMessage(*box);
        ok->click();
    });
}

namespace {

// The box's button texts sorted, and its default button: "BMP|Cancel|PNG default BMP".
QString buttonsOf(const QMessageBox &box)
{
    QStringList names;
    for (QAbstractButton *each : box.buttons())
        names << each->text().remove('&');
    // Sorted because the order of the buttons differs between platforms.
    names.sort();
    const QString defaultName = box.defaultButton() ? box.defaultButton()->text().remove('&') : QString("none");
    return names.join('|') + " default " + defaultName;
}

}  // namespace

// Finds the button by its visible label without the mnemonic mark, so "Save" matches "&Save". The
// box is noted in choices only, not in messages.
void DialogAnswerer::expectChoice(const QString &button)
{
    expect([this, button](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *each : box ? box->buttons() : QList<QAbstractButton *>())
            if (each->text().remove('&') == button)
                chosen = each;
        if (chosen == nullptr) {
            reject(widget);
            return;
        }
        choices << box->text() + ": " + buttonsOf(*box);
        chosen->click();
    });
}

// Notes the box in messages as well as in questions. Since expectMessage adds to messages too, the
// same index in the two lists need not mean the same box.
void DialogAnswerer::expectQuestion(QMessageBox::StandardButton answer)
{
    expect([this, answer](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QAbstractButton *button = box ? box->button(answer) : nullptr;
        if (button == nullptr) {
            reject(widget);
            return;
        }
        recordMessage(*box);
        questions << buttonsOf(*box);
        button->click();
    });
}

// Adds one entry to each of the four lists, so equal indexes describe the same box.
void DialogAnswerer::recordMessage(const QMessageBox &box)
{
    messages << box.text();
    details << box.informativeText();
    titles << box.windowTitle();
    icons << int(box.icon());
}

void DialogAnswerer::recordFileDialog(const QFileDialog &dialog)
{
    fileDialogs << dialog.windowTitle() + " | " + dialog.nameFilters().join(";;");
    fileDialogFolders << dialog.directory().absolutePath();
}

void DialogAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A dialog can still be the active one at the next tick, for example while its accept is
    // deferred; skipping it keeps it from using up the answer meant for the next dialog.
    if (modal == nullptr || !modal->isVisible() || modal == m_lastAnswered)
        return;
    m_lastAnswered = modal;
    if (m_answers.empty()) {
        reject(modal);
        return;
    }
    // Taken off the queue before it runs, so the queue is already up to date if the answer leads
    // to further calls.
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    answer(modal);
}

void DialogAnswerer::reject(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        unexpected << box->text();
    else
        unexpected << modal->metaObject()->className();
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

// The condition is tested before the time, so it is checked at least once even with ms of 0.
// Waiting through qWait keeps events running, which lets the dialog timer fire meanwhile.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}
