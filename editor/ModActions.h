#pragma once
// File > Export Changes as Mod... and File > Apply Mod...: the theme core's mod workflows (ModCreate.h, ModApply.h)
// for the window, run as its background tasks (exportModTask, planModTask). Export packs the document as it now is
// (unsaved edits included) against a stock file the user picks, or against the file as last opened or saved when
// edits are unsaved. Apply plans the mod against the document, shows what conflicts with the choice to apply the
// rest, and changes the document as one undo step.

#include <QObject>
#include <QString>

#include "EditorSettings.h"

class QWidget;

namespace clusteredit {

class StatusLine;
class TaskRunner;
class ThemeDocument;
struct ModExportOutcome;
struct ModPlanOutcome;

class ModActions : public QObject {
    Q_OBJECT

public:
    // Works on `document` through `tasks`, tells the outcome on `status`; `window` is the parent of its dialogs. All
    // of them outlive this object. The window decides when the actions may run: while a document is open and no task
    // runs.
    ModActions(ThemeDocument &document, TaskRunner &tasks, StatusLine &status, EditorSettings &settings,
               QWidget &window, QObject *parent = nullptr);

    // Export Changes as Mod...: asks against what, for the mod's details and for the package file, then writes it in
    // the background.
    void exportChanges();
    // Apply Mod...: asks for the package, plans it in the background, then applies what the user accepts.
    void applyMod();

private:
    // The stock file to compare with: `stockPath` empty for the document's own file as last opened or saved. False
    // when the user cancelled.
    bool chooseStock(QString &stockPath);
    void exportFinished(const QString &target, const ModExportOutcome &outcome);
    // Shows what the plan comes to and, unless the user declines, applies it as one undo step.
    void applyPlanned(const ModPlanOutcome &outcome);

    ThemeDocument &m_document;
    TaskRunner &m_tasks;
    StatusLine &m_status;
    EditorSettings &m_settings;
    QWidget &m_window;
};

}  // namespace clusteredit
