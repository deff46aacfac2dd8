#pragma once
// File > Export Changes as Mod... and File > Apply Mod...: the theme core's mod workflows (ModCreate.h, ModApply.h)
// for the window. Export packs the document as it now is (unsaved edits included) against a stock file the user picks,
// or against the file the document was opened from when edits are unsaved. Apply plans the mod against the document,
// shows what conflicts with the choice to apply the rest, and changes the document as one undo step.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "EditorSettings.h"
#include "ModApply.h"
#include "ModCreate.h"
#include "Progress.h"
#include "ThemeDocument.h"

class QAction;
class QLabel;
class QWidget;

namespace clusteredit {

class ModActions : public QObject {
public:
    // Runs `work` in the background as one of the window's tasks (the controls disabled, progress shown), then
    // `finished` on the GUI thread. `work` must not throw.
    using TaskStarter = std::function<void(std::function<void()> work, std::function<void()> finished)>;

    // Takes over `exportAction` and `applyAction` (their triggers); their enabled state stays the window's, which
    // enables them while a document is open and no task runs. Dialogs open over `window`; `status` shows the
    // outcome; `progress` reports the tasks' progress from any thread.
    ModActions(QWidget &window, ThemeDocument &document, EditorSettings &settings, QAction &exportAction,
               QAction &applyAction, QLabel &status, TaskStarter startTask, Theme::ProgressFn progress);

private:
    void exportChanges();
    // The stock file to compare with: `stockPath` empty for the document's own file as last opened or saved. False
    // when the user cancelled.
    bool chooseStock(QString &stockPath);
    void startExport(const QString &stockPath, const Theme::ModDetails &details, const QString &target);

    void applyMod();
    // Shows what the plan comes to and, unless the user declines, applies it as one undo step.
    void applyPlanned(const Theme::ModPackage &package, const Theme::ModPlan &plan);

    QWidget &m_window;
    ThemeDocument &m_document;
    EditorSettings &m_settings;
    QLabel &m_status;
    TaskStarter m_startTask;
    Theme::ProgressFn m_progress;
};

}  // namespace clusteredit
