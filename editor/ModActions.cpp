/*
 * Runs two flows of one shape: ask in dialogs, copy the object records, start a task, and handle
 * its outcome in a callback that sets the status line. The export task writes a package; the apply
 * task only makes a plan, and the document changes afterwards in applyPlanned(), through a command
 * on the undo stack. Both flows collect pending cell edits before they copy the records, so that
 * the task sees what the user typed. A dialog dismissed on the way to the task ends the flow.
 */
#include "ModActions.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <ctime>
#include <vector>

#include "ArchiveTime.h"
#include "DisplayText.h"
#include "DocumentTasks.h"
#include "FileDialogs.h"
#include "HeaderObjectsModel.h"
#include "MessageBoxes.h"
#include "ModApplyCommand.h"
#include "ModDetailsDialog.h"
#include "StatusLine.h"
#include "TaskRunner.h"
#include "ThemeDocument.h"

namespace clusteredit {

namespace {

using Place = EditorSettings::Place;

const char *const kModFilter = "Mod package (*.zip)";

// "3 pictures, 1 object field, 1 font"
QString contents(const Theme::ModManifest &manifest)
{
    return QString("%1, %2, %3")
        .arg(counted(int(manifest.pictures.size()), "picture", "pictures"),
             counted(int(manifest.objects.size()), "object field", "object fields"),
             counted(int(manifest.fonts.size()), "font", "fonts"));
}

// The results with `outcome`, one line each: "picture a.eif: differs from the stock this mod was made on".
QStringList resultLines(const Theme::ModPlan &plan, Theme::ModOutcome outcome)
{
    QStringList lines;
    for (const Theme::ModChangeResult &result : plan.results)
        if (result.outcome == outcome)
            lines << fromUtf8(result.text());
    return lines;
}

// A file name made of the mod's name: the characters a file name may not hold become "_".
QString fileNameFor(const QString &modName)
{
    // The result is only the name suggested in the save dialog: "Day/Night: v2" becomes
    // "Day_Night_ v2.zip".
    QString name = modName;
    for (QChar &c : name)
        if (c == '/' || c == '\\' || c == ':' || c.category() == QChar::Other_Control)
            c = '_';
    return name + ".zip";
}

}  // namespace

ModActions::ModActions(ThemeDocument &document, TaskRunner &tasks, StatusLine &status, EditorSettings &settings,
                       QWidget &window, QObject *parent)
    : QObject(parent), m_document(document), m_tasks(tasks), m_status(status), m_settings(settings), m_window(window)
{
}

// ---- Export Changes as Mod -----------------------------------------------------------------------------------------

void ModActions::exportChanges()
{
    // Whether there are unsaved edits, and what they are, includes what was typed into a cell.
    m_document.collectPendingEdits();
    ModExportRequest request;
    if (!chooseStock(request.stockPath))
        return;
    // completeBaseName() drops only the last extension, so "theme.v2.vbf" offers "theme.v2" as the
    // mod's name.
    ModDetailsDialog dialog(&m_window, QFileInfo(m_document.fileName()).completeBaseName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    request.details = dialog.details();
    request.target = askSaveFile(&m_window, m_settings, Place::Export, tr("Export Changes as Mod"),
                                 fileNameFor(fromUtf8(request.details.name)), tr(kModFilter));
    if (request.target.isEmpty())
        return;
    // A stockPath that is still empty means chooseStock() settled on the document's own file. Both
    // names follow from that: the own file against the unsaved edits, or the picked file against
    // the document's.
    const bool againstOwnFile = request.stockPath.isEmpty();
    request.stockName = againstOwnFile ? m_document.fileName() : QFileInfo(request.stockPath).fileName();
    request.moddedName = againstOwnFile ? tr("the unsaved edits") : m_document.fileName();
    // SOURCE_DATE_EPOCH fixes the creation time as it fixes a save's archive times, for the tool and the editor alike.
    request.details.created = Theme::archiveTimeFromEnvironment().value_or(std::time(nullptr));
    // The records are copied before the task starts and the lambda holds its own copy, so the task
    // does not need the table's model. Pictures and fonts are still read through m_document inside
    // the task, so the document must not change while it runs.
    const std::vector<ImageSection::HeaderRecord> records = m_document.objects().exportLines();
    m_status.showActivity(tr("Exporting changes as a mod..."));
    m_tasks.start<ModExportOutcome>(
        [this, records, request, progress = m_tasks.progress()] {
            return exportModTask(m_document.vbf(), m_document.pictures(), m_document.fonts(), records, request,
                                 progress);
        },
        [this, target = request.target](const ModExportOutcome &outcome) { exportFinished(target, outcome); });
}

bool ModActions::chooseStock(QString &stockPath)
{
    // Without unsaved changes there is nothing to export against the own file, so the question is
    // skipped and a stock file is asked for at once.
    if (m_document.hasUnsavedChanges()) {
        QMessageBox box(QMessageBox::Question, kProgramName, tr("Export which changes as a mod?"), QMessageBox::Cancel,
                        &m_window);
        box.setInformativeText(tr("The unsaved edits, against %1 as it was opened or last saved; or everything the "
                                  "theme changes against another stock file.")
                                   .arg(m_document.fileName()));
        QPushButton *unsaved = box.addButton(tr("Unsaved Edits"), QMessageBox::AcceptRole);
        QPushButton *other = box.addButton(tr("Against Another File..."), QMessageBox::ActionRole);
        box.setDefaultButton(unsaved);
        box.exec();
        // stockPath stays as the caller passed it: empty, which stands for the document's own
        // file.
        if (box.clickedButton() == unsaved)
            return true;
        if (box.clickedButton() != other)
            return false;
    }
    // A cancelled file dialog must give false: true with an empty path would export against the
    // document's own file, which the user did not choose.
    stockPath = askOpenFile(&m_window, m_settings, Place::Open, tr("Stock Theme the Mod Changes"), tr(kVbfFilesFilter));
    return !stockPath.isEmpty();
}

void ModActions::exportFinished(const QString &target, const ModExportOutcome &outcome)
{
    // A cancelled export is told on the status line alone, since the user asked for it; an error
    // also opens a box.
    if (outcome.cancelled) {
        m_status.showOutcome(tr("Mod export cancelled: nothing was written"));
        return;
    }
    if (!outcome.error.isEmpty()) {
        m_status.showOutcome(tr("Mod not exported"));
        showWarning(&m_window, outcome.error);
        return;
    }
    const QString exported = tr("Exported %1 to %2").arg(contents(outcome.manifest), QFileInfo(target).fileName());
    m_status.showOutcome(exported);
    // Notes do not make the export a failure: the package is reported as written, and the box adds
    // what is not in it.
    if (!outcome.notes.empty())
        showInformationList(&m_window, exported + tr(". Left out:"), fromUtf8Lines(outcome.notes));
}

// ---- Apply Mod -----------------------------------------------------------------------------------------------------

void ModActions::applyMod()
{
    const QString path = askOpenFile(&m_window, m_settings, Place::Open, tr("Apply Mod"), tr(kModFilter));
    if (path.isEmpty())
        return;
    // The plan is made against the objects as they stand, what was typed into a cell included.
    m_document.collectPendingEdits();
    const std::vector<ImageSection::HeaderRecord> records = m_document.objects().exportLines();
    m_status.showActivity(tr("Reading %1...").arg(QFileInfo(path).fileName()));
    m_tasks.start<ModPlanOutcome>(
        [this, path, records, progress = m_tasks.progress()] {
            return planModTask(path, m_document.pictures(), records, m_document.fonts(), progress);
        },
        [this](const ModPlanOutcome &outcome) {
            // The document is changed only later, in applyPlanned(), so a cancelled or failed plan
            // needs no rollback.
            if (outcome.cancelled) {
                m_status.showOutcome(tr("Apply Mod cancelled: nothing changed"));
                return;
            }
            if (!outcome.error.isEmpty()) {
                m_status.showOutcome(tr("Mod not applied"));
                showWarning(&m_window, outcome.error);
                return;
            }
            applyPlanned(outcome);
        });
}

void ModActions::applyPlanned(const ModPlanOutcome &outcome)
{
    const Theme::ModPlan &plan = outcome.plan;
    const QString &name = outcome.modName;
    const int total = int(plan.results.size());
    const int conflicts = int(plan.count(Theme::ModOutcome::Conflict));
    const int notes = int(plan.count(Theme::ModOutcome::Note));
    // Notes count among the changes that apply: 10 results with 3 conflicts and 2 notes give 7
    // here, and the final text reads "7 changes, 2 with a note; 3 skipped".
    const int applying = total - conflicts;
    // Conflicts go in first because the boxes cut the list after 20 lines: 18 conflicts and 5
    // notes show as all the conflicts, 2 notes and "... and 3 more".
    QStringList lines;
    for (const QString &line : resultLines(plan, Theme::ModOutcome::Conflict))
        lines << tr("Conflict: %1").arg(line);
    for (const QString &line : resultLines(plan, Theme::ModOutcome::Note))
        lines << tr("Note: %1").arg(line);
    // The test for conflicts matters for a plan without results: total, conflicts and applying are
    // then all 0, and applying alone would report that none of 0 changes fits.
    if (conflicts > 0 && applying == 0) {
        m_status.showOutcome(tr("Mod not applied"));
        showWarningList(
            &m_window,
            tr("None of the %1 of the mod \"%2\" fits this theme:").arg(counted(total, "change", "changes"), name),
            lines);
        return;
    }
    if (conflicts > 0) {
        // This text stands behind the question while it is open; every way on from here replaces
        // it.
        m_status.showOutcome(tr("The mod \"%1\": %2").arg(name, counted(conflicts, "conflict", "conflicts")));
        // The single arg() call fills all places in one pass, so a mod name that contains %4 stays
        // as it is.
        const QString question = tr("%1 of the %2 of the mod \"%3\" %4 this theme. Apply the other %5?")
                                     .arg(QString::number(conflicts), counted(total, "change", "changes"), name,
                                          conflicts == 1 ? "does not fit" : "do not fit", QString::number(applying));
        if (!askAboutList(&m_window, question, lines, tr("Apply the Rest"))) {
            m_status.showOutcome(tr("Mod not applied"));
            return;
        }
    }
    // Returning here keeps a step that changes nothing off the undo stack.
    if (plan.pictures.empty() && plan.objects.empty() && plan.fonts.empty()) {
        m_status.showOutcome(tr("Nothing to change: the theme holds every change of the mod \"%1\" already").arg(name));
        return;
    }
    // push() calls the command's redo() at once, which makes the change, and the stack then owns
    // the command. The plan's rows and indexes refer to the document as it was planned, so nothing
    // may change it between planning and this line.
    m_document.undoStack().push(new ModApplyCommand(m_document, plan, name));
    QString applied = tr("Applied the mod \"%1\": %2").arg(name, counted(applying, "change", "changes"));
    if (notes > 0)
        applied += tr(", %1 with a note").arg(notes);
    if (conflicts > 0)
        applied += tr("; %1 skipped").arg(conflicts);
    m_status.showOutcome(applied);
    // With conflicts the notes were already listed in the question, so they are not shown a second
    // time.
    if (conflicts == 0 && notes > 0)
        showInformationList(&m_window, applied + ":", lines);
}

}  // namespace clusteredit
