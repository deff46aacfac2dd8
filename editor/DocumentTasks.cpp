/*
 * Wraps calls into the Theme library so that a failure or a cancel comes back as a field of an
 * outcome struct instead of an exception. Each task creates its outcome, does the work in a lambda
 * handed to messageOf or messageUnlessCancelled, and stores the text that comes back as the error.
 * Exceptions that name a picture or a theme are reworded inside that lambda, where the file names
 * are still at hand. Saving has a second stage, the reading back, whose failure is logged and does
 * not turn the save into a failed one.
 */
#include "DocumentTasks.h"

#include <QFileInfo>
#include <QtGlobal>

#include <stdexcept>

#include "DisplayText.h"
#include "LogSink.h"
#include "ModPackage.h"
#include "PictureDecode.h"
#include "TaskRunner.h"
#include "ThemeComparison.h"
#include "ThemeDiffError.h"
#include "ThemePack.h"
#include "ThemeReplace.h"
#include "ThemeUnpack.h"
#include "VbfImageSection.h"

namespace clusteredit {

namespace {

// A std::runtime_error carries bytes, so the text goes in as UTF-8, the encoding in which the
// functions below read what() back.
std::runtime_error errorOf(const QString &text) { return std::runtime_error(text.toUtf8().toStdString()); }

// "Picture 75 (gauges/gauge_05.eif) in theme.vbf: <cause>".
std::runtime_error openedPictureError(const Theme::PictureError &error, const QString &path)
{
    return errorOf(
        QString("%1 in %2: %3")
            .arg(pictureLabel(error.index, error.name), QFileInfo(path).fileName(), QString::fromUtf8(error.what())));
}

// "other.vbf: Picture 75 (gauges/gauge_05.eif): <cause>", or "other.vbf: <cause>" when the theme as a whole failed.
std::runtime_error comparedThemeError(const Theme::ThemeDiffError &error, const QString &fileName)
{
    QString text = fileName + ": ";
    // Picture 0 is a valid index, so only a negative one means that there is no picture to name.
    if (error.picture >= 0)
        text += pictureLabel(error.picture, error.pictureName) + ": ";
    return errorOf(text + QString::fromUtf8(error.what()));
}

// messageOf, with work that the user cancelled told apart from work that failed.
template <typename Step>
QString messageUnlessCancelled(bool &cancelled, Step &&step)
{
    // The cancel is caught inside the function given to messageOf, which therefore sees a normal
    // return: the flag is set and no error text arises from the cancel.
    return messageOf([&] {
        try {
            std::forward<Step>(step)();
        } catch (const Theme::Cancelled &) {
            cancelled = true;
        }
    });
}

}  // namespace

OpenOutcome openTask(const QString &path, const Theme::ProgressFn &progress)
{
    OpenOutcome outcome;
    outcome.error = messageUnlessCancelled(outcome.cancelled, [&] {
        try {
            // Warnings go into the outcome as they arrive rather than with the returned theme, so
            // those reported before a failure survive it.
            outcome.theme = std::make_shared<Theme::OpenedTheme>(Theme::openTheme(
                toPath(path), progress, [&outcome](const std::string &line) { outcome.warnings << fromUtf8(line); }));
            Theme::inspectStoredFonts(outcome.theme->fonts);
        } catch (const Theme::PictureError &error) {
            // Thrown from the handler, the reworded error leaves this try block and is turned into
            // text by messageOf further out.
            throw openedPictureError(error, path);
        }
    });
    return outcome;
}

CompareOutcome compareTask(const VbfFile &document, const QString &documentName, const QString &otherPath,
                           const Theme::ProgressFn &progress)
{
    CompareOutcome outcome;
    outcome.error = messageUnlessCancelled(outcome.cancelled, [&] {
        try {
            outcome.comparison = std::make_shared<const ThemeComparison>(
                document, toPath(otherPath), progress,
                [&outcome](const std::string &line) { outcome.warnings << fromUtf8(line); });
        } catch (const Theme::ThemeDiffError &error) {
            // Side A is the open document, which goes by the name the caller gave; the other side
            // is the file just read, named without its folder.
            throw comparedThemeError(error,
                                     error.side == Theme::DiffSide::A ? documentName : QFileInfo(otherPath).fileName());
        }
    });
    return outcome;
}

ExportOutcome exportAllTask(const Theme::PictureMap &pictures, const QString &folder, const std::string &extension,
                            const Theme::ProgressFn &progress)
{
    ExportOutcome outcome;
    // ExportOutcome has no cancelled flag, so messageOf is used directly. The summary is assigned
    // only when exportAllPictures returns; after an exception it keeps its initial value.
    outcome.error =
        messageOf([&] { outcome.summary = Theme::exportAllPictures(pictures, toPath(folder), extension, progress); });
    return outcome;
}

ReplaceOutcome replaceTask(const Theme::PictureMap &pictures, int index, const QString &path)
{
    ReplaceOutcome outcome;
    // Set before the work starts, so that a failed outcome also tells which picture it was for.
    outcome.index = index;
    outcome.error = messageOf([&] {
        try {
            Theme::LoadedReplacement loaded = Theme::loadReplacementWithNotes(pictures, index, toPath(path));
            outcome.replacement = std::make_shared<Theme::PictureReplacement>(
                Theme::PictureReplacement{index, toPath(path), std::move(loaded.picture), loaded.notes.all()});
            outcome.notes = fromUtf8Lines(outcome.replacement->notes);
        } catch (const Theme::PictureSizeMismatch &mismatch) {
            // The message stays the first line; the two sizes follow.
            throw std::runtime_error(std::string(mismatch.what()) + "\n" + mismatch.sizes());
        }
    });
    return outcome;
}

FolderImportOutcome folderImportTask(const Theme::PictureMap &pictures, const QString &folder,
                                     const Theme::ProgressFn &progress)
{
    FolderImportOutcome outcome;
    outcome.error = messageUnlessCancelled(outcome.cancelled, [&] {
        outcome.import =
            std::make_shared<Theme::FolderImport>(Theme::readPictureFolder(pictures, toPath(folder), progress));
    });
    return outcome;
}

// The task changes `vbf`, `pictures` and `fonts` through references, so no other thread may use
// them until it returns. The reading back takes its bytes from `vbf` in memory and does not open
// `path` again.
SaveOutcome saveTask(VbfFile &vbf, Theme::PictureMap &pictures, std::vector<Theme::FontRecord> &fonts,
                     const std::vector<ImageSection::HeaderRecord> &records, const QString &path,
                     std::optional<std::time_t> archiveTime, const Theme::ProgressFn &progress)
{
    Theme::LogSink log;
    // The fixed "%s" format keeps a percent sign in a logged line from being read as a conversion.
    log.warning = [](const std::string &line) { qWarning("%s", line.c_str()); };
    log.debug = [](const std::string &line) { qDebug("%s", line.c_str()); };
    SaveOutcome outcome;
    outcome.error = messageUnlessCancelled(outcome.cancelled, [&] {
        Theme::packVBF(vbf, pictures, fonts, records, toPath(path), progress, log, archiveTime);
    });
    // Both are tested because a cancel leaves the error empty.
    if (!outcome.error.isEmpty() || outcome.cancelled)
        return outcome;
    // The file is written: a Cancel now comes too late to stop anything, and the reading back goes on.
    const Theme::ProgressFn readBackProgress = [&progress](const Theme::ProgressReport &report) {
        try {
            progress(report);
        } catch (const Theme::Cancelled &) {
        }
    };
    // Read back, so that the window shows what the file now holds.
    auto reloaded = std::make_shared<Theme::PictureMap>();
    const QString reloadError = messageOf([&] {
        // `bytes` ends with this lambda, so the reloaded map is given a share of the buffer before
        // the fonts are pointed into it. Recording the fonts comes last: if the unpacking throws,
        // they keep pointing at the bytes that the save left them in.
        const Theme::ImageSectionBytes bytes(vbf);
        Theme::unpackImageSection(bytes.data(), *reloaded, {}, readBackProgress);
        reloaded->holdSectionBytes(bytes.shared());
        // The fonts follow the pictures into the bytes read back: the bytes the save left them in (decompressed ones,
        // held by the pictures) go when the document takes the pictures read back.
        Theme::recordFontsSaved(bytes.data(), fonts);
    });
    // The error stays empty when the reading back fails, since the file itself was written; a null
    // `reloaded` is the only sign of it in the outcome.
    if (reloadError.isEmpty())
        outcome.reloaded = reloaded;
    else
        qWarning("Saved file not read back: %s", qUtf8Printable(reloadError));
    return outcome;
}

ModExportOutcome exportModTask(const VbfFile &vbf, const Theme::PictureMap &pictures,
                               const std::vector<Theme::FontRecord> &fonts,
                               const std::vector<ImageSection::HeaderRecord> &records, const ModExportRequest &request,
                               const Theme::ProgressFn &progress)
{
    ModExportOutcome outcome;
    outcome.error = messageUnlessCancelled(outcome.cancelled, [&] {
        // Declared out here because `stock` below may refer to it until the package is made.
        VbfFile stockFile;
        if (!request.stockPath.isEmpty())
            stockFile.OpenFile(toPath(request.stockPath), [](const std::string &) {});
        // A reference to one of the two files, not a copy. Without a stock path the document's own
        // `vbf` is the stock side, which works because packedCopy leaves it unchanged and returns
        // a separate file.
        const VbfFile &stock = request.stockPath.isEmpty() ? vbf : stockFile;
        // The document as a save would write it, palette groups remapped.
        const VbfFile modded = Theme::packedCopy(vbf, pictures, fonts, records, {}, request.details.created);
        // Declared outside the try block so that it holds only createMod: just its failures get
        // the name of a side, while those of saveModPackage reach messageOf as they are.
        Theme::CreatedMod created;
        try {
            created = Theme::createMod(stock, modded, request.details, progress);
        } catch (const Theme::ThemeDiffError &error) {
            throw comparedThemeError(error, error.side == Theme::DiffSide::A ? request.stockName : request.moddedName);
        }
        Theme::saveModPackage(created.package, toPath(request.target), request.details.created);
        // Moved out only after saveModPackage has used the package. A failed write therefore
        // leaves the outcome's notes and manifest in their initial state.
        outcome.notes = std::move(created.notes);
        outcome.manifest = std::move(created.package.manifest);
    });
    return outcome;
}

ModPlanOutcome planModTask(const QString &path, const Theme::PictureMap &pictures,
                           const std::vector<ImageSection::HeaderRecord> &records,
                           const std::vector<Theme::FontRecord> &fonts, const Theme::ProgressFn &progress)
{
    ModPlanOutcome outcome;
    outcome.error = messageUnlessCancelled(outcome.cancelled, [&] {
        const Theme::ModPackage package = Theme::loadModPackage(toPath(path));
        outcome.plan = Theme::planMod(package, pictures, records, fonts, progress);
        // Set after planMod has returned, so a failed or cancelled planning leaves the name empty
        // along with the plan.
        outcome.modName = fromUtf8(package.manifest.name);
    });
    return outcome;
}

}  // namespace clusteredit
