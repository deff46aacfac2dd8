#include "ModActions.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <ctime>

#include "ArchiveTime.h"
#include "DisplayText.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModApplyCommand.h"
#include "ModCreate.h"
#include "ModDetailsDialog.h"
#include "TaskRunner.h"
#include "ThemePack.h"

namespace clusteredit {

namespace {

using Place = EditorSettings::Place;

const char *const kVbfFilter = "VBF File (*.vbf)";
const char *const kModFilter = "Mod package (*.zip)";

// "theme.vbf: Picture 75 (gauges/gauge_05.eif): <cause>", or "theme.vbf: <cause>" for the theme as a whole.
std::runtime_error comparisonError(const Theme::ThemeDiffError &error, const QString &stockName,
                                   const QString &documentName)
{
    QString text = (error.side == Theme::DiffSide::A ? stockName : documentName) + ": ";
    if (error.picture >= 0)
        text += pictureLabel(error.picture, error.pictureName) + ": ";
    return std::runtime_error((text + fromUtf8(error.what())).toStdString());
}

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
    QString name = modName;
    for (QChar &c : name)
        if (c == '/' || c == '\\' || c == ':' || c.category() == QChar::Other_Control)
            c = '_';
    return name + ".zip";
}

}  // namespace

ModActions::ModActions(QWidget &window, ThemeDocument &document, EditorSettings &settings, QAction &exportAction,
                       QAction &applyAction, QLabel &status, TaskStarter startTask, Theme::ProgressFn progress)
    : QObject(&window), m_window(window), m_document(document), m_settings(settings), m_status(status),
      m_startTask(std::move(startTask)), m_progress(std::move(progress))
{
    connect(&exportAction, &QAction::triggered, this, &ModActions::exportChanges);
    connect(&applyAction, &QAction::triggered, this, &ModActions::applyMod);
}

// ---- Export Changes as Mod -----------------------------------------------------------------------------------------

void ModActions::exportChanges()
{
    QString stockPath;
    if (!m_document.isOpen() || !chooseStock(stockPath))
        return;
    ModDetailsDialog dialog(&m_window, QFileInfo(m_document.fileName()).completeBaseName());
    if (dialog.exec() != QDialog::Accepted)
        return;
    Theme::ModDetails details = dialog.details();
    const QString target = askSaveFile(&m_window, m_settings, Place::Export, tr("Export Changes as Mod"),
                                       fileNameFor(fromUtf8(details.name)), tr(kModFilter));
    if (target.isEmpty())
        return;
    // SOURCE_DATE_EPOCH fixes the creation time as it fixes a save's archive times, for the tool and the editor alike.
    details.created =
        Theme::archiveTimeFromSourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH")).value_or(std::time(nullptr));
    startExport(stockPath, details, target);
}

bool ModActions::chooseStock(QString &stockPath)
{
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
        if (box.clickedButton() == unsaved)
            return true;
        if (box.clickedButton() != other)
            return false;
    }
    stockPath = askOpenFile(&m_window, m_settings, Place::Open, tr("Stock Theme the Mod Changes"), tr(kVbfFilter));
    return !stockPath.isEmpty();
}

void ModActions::startExport(const QString &stockPath, const Theme::ModDetails &details, const QString &target)
{
    struct Outcome {
        QString error;
        std::vector<std::string> notes;
        Theme::ModManifest manifest;
    };
    auto outcome = std::make_shared<Outcome>();
    const QString stockName = stockPath.isEmpty() ? m_document.fileName() : QFileInfo(stockPath).fileName();
    const QString documentName = stockPath.isEmpty() ? tr("the unsaved edits") : m_document.fileName();
    const std::vector<ImageSection::HeaderRecord> records = m_document.objects().exportLines();
    m_status.setText(tr("Exporting changes as a mod..."));
    m_startTask(
        [=] {
            outcome->error = messageOf([&] {
                VbfFile stockFile;
                if (!stockPath.isEmpty()) {
                    stockFile.SetWarningSink([](const std::string &) {});
                    stockFile.OpenFile(toPath(stockPath));
                }
                const VbfFile &stock = stockPath.isEmpty() ? m_document.vbf() : stockFile;
                // The document as a save would write it, palette groups remapped, without writing it.
                const VbfFile modded = Theme::packedCopy(m_document.vbf(), m_document.pictures(), m_document.fonts(),
                                                         records, {}, details.created);
                Theme::CreatedMod created;
                try {
                    created = Theme::createMod(stock, modded, details, m_progress);
                } catch (const Theme::ThemeDiffError &error) {
                    throw comparisonError(error, stockName, documentName);
                }
                Theme::saveModPackage(created.package, toPath(target), details.created);
                outcome->notes = std::move(created.notes);
                outcome->manifest = std::move(created.package.manifest);
            });
        },
        [=] {
            if (!outcome->error.isEmpty()) {
                m_status.setText(tr("Mod not exported"));
                showWarning(&m_window, outcome->error);
                return;
            }
            const QString exported =
                tr("Exported %1 to %2").arg(contents(outcome->manifest), QFileInfo(target).fileName());
            m_status.setText(exported);
            if (!outcome->notes.empty()) {
                QStringList notes;
                for (const std::string &note : outcome->notes)
                    notes << fromUtf8(note);
                showInformationList(&m_window, exported + tr(". Left out:"), notes);
            }
        });
}

// ---- Apply Mod -----------------------------------------------------------------------------------------------------

void ModActions::applyMod()
{
    if (!m_document.isOpen())
        return;
    const QString path = askOpenFile(&m_window, m_settings, Place::Open, tr("Apply Mod"), tr(kModFilter));
    if (path.isEmpty())
        return;
    struct Outcome {
        QString error;
        Theme::ModPackage package;
        Theme::ModPlan plan;
    };
    auto outcome = std::make_shared<Outcome>();
    m_status.setText(tr("Reading %1...").arg(QFileInfo(path).fileName()));
    m_startTask(
        [=] {
            outcome->error = messageOf([&] {
                outcome->package = Theme::loadModPackage(toPath(path));
                outcome->plan = Theme::planMod(outcome->package, m_document.pictures(),
                                               m_document.objects().exportLines(), m_document.fonts(), m_progress);
            });
        },
        [=] {
            if (!outcome->error.isEmpty()) {
                m_status.setText(tr("Mod not applied"));
                showWarning(&m_window, outcome->error);
                return;
            }
            applyPlanned(outcome->package, outcome->plan);
        });
}

void ModActions::applyPlanned(const Theme::ModPackage &package, const Theme::ModPlan &plan)
{
    const QString name = fromUtf8(package.manifest.name);
    const int total = int(plan.results.size());
    const int conflicts = int(plan.count(Theme::ModOutcome::Conflict));
    const int notes = int(plan.count(Theme::ModOutcome::Note));
    const int applying = total - conflicts;
    QStringList lines;
    for (const QString &line : resultLines(plan, Theme::ModOutcome::Conflict))
        lines << tr("Conflict: %1").arg(line);
    for (const QString &line : resultLines(plan, Theme::ModOutcome::Note))
        lines << tr("Note: %1").arg(line);
    if (conflicts > 0 && applying == 0) {
        m_status.setText(tr("Mod not applied"));
        showWarningList(
            &m_window,
            tr("None of the %1 of the mod \"%2\" fits this theme:").arg(counted(total, "change", "changes"), name),
            lines);
        return;
    }
    if (conflicts > 0) {
        m_status.setText(tr("The mod \"%1\": %2").arg(name, counted(conflicts, "conflict", "conflicts")));
        const QString question = tr("%1 of the %2 of the mod \"%3\" %4 this theme. Apply the other %5?")
                                     .arg(QString::number(conflicts), counted(total, "change", "changes"), name,
                                          conflicts == 1 ? "does not fit" : "do not fit", QString::number(applying));
        if (!askAboutList(&m_window, question, lines, tr("Apply the Rest"))) {
            m_status.setText(tr("Mod not applied"));
            return;
        }
    }
    if (plan.pictures.empty() && plan.objects.empty() && plan.fonts.empty()) {
        m_status.setText(tr("Nothing to change: the theme holds every change of the mod \"%1\" already").arg(name));
        return;
    }
    m_document.undoStack().push(new ModApplyCommand(m_document, plan, name));
    QString applied = tr("Applied the mod \"%1\": %2").arg(name, counted(applying, "change", "changes"));
    if (notes > 0)
        applied += tr(", %1 with a note").arg(notes);
    if (conflicts > 0)
        applied += tr("; %1 skipped").arg(conflicts);
    m_status.setText(applied);
    if (conflicts == 0 && notes > 0)
        showInformationList(&m_window, applied + ":", lines);
}

}  // namespace clusteredit
