// mod create STOCK.vbf MODDED.vbf MOD.zip, mod info MOD.zip, mod apply MOD.zip TARGET.vbf OUT.vbf: mod packages over
// the theme core's workflows (ModCreate.h, ModPackage.h, ModApply.h).

#include <ctime>
#include <filesystem>
#include <iostream>

#include "ArchiveTime.h"
#include "Command.h"
#include "DiffReport.h"
#include "Format.h"
#include "ModApply.h"
#include "ModCreate.h"
#include "ModPackage.h"
#include "OutputGuard.h"
#include "ProgressBar.h"
#include "ThemeSteps.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

// Adds an "s" for any count but 1, so 0 gives "0 pictures". Suits only nouns with a regular
// plural.
std::string plural(size_t count, const std::string &noun)
{
    return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

// What a manifest holds, in the words of `mod info` and `mod create`: "3 pictures, 2 object fields, 1 font".
std::string contents(const Theme::ModManifest &manifest)
{
    return plural(manifest.pictures.size(), "picture") + ", " + plural(manifest.objects.size(), "object field") + ", " +
           plural(manifest.fonts.size(), "font");
}

// The manifest's free text comes from the package, so it passes through `printable` to keep each
// entry on its line.
void printManifest(std::ostream &out, const Theme::ModManifest &manifest)
{
    out << "Name:         " << printable(manifest.name) << '\n'
        << "Author:       " << printable(manifest.author) << '\n'
        << "Description:  " << printable(manifest.description) << '\n'
        << "Created:      " << printable(manifest.created) << '\n'
        << "Made on:      part number "
        << (manifest.stockPartNumber.empty() ? "(none)" : printable(manifest.stockPartNumber)) << ", CRC-32 "
        << hex32(manifest.stockCrc32) << '\n'
        << "Format:       " << manifest.formatVersion << '\n'
        << "Changes:      " << contents(manifest) << '\n';
    for (const auto &picture : manifest.pictures)
        out << "  picture " << printable(picture.name) << ": " << picture.width << " x " << picture.height << ", type "
            << int(picture.type) << " (" << printable(picture.file) << ")\n";
    for (const auto &object : manifest.objects)
        out << "  object " << object.row + 1 << ' ' << object.field << ": " << object.from << " -> " << object.to
            << '\n';
    for (const auto &font : manifest.fonts)
        out << "  font " << font.index << " (" << printable(font.file) << ")\n";
}

// The creation time of a mod: SOURCE_DATE_EPOCH when it is set, as for every archive the tool writes.
std::time_t creationTime() { return Theme::archiveTimeFromEnvironment().value_or(std::time(nullptr)); }

// The switch has no default, so that a compiler can point out an outcome added later. Conflict
// leaves through the final return, which also gives the function a value on every path.
const char *outcomeWord(Theme::ModOutcome outcome)
{
    switch (outcome) {
    case Theme::ModOutcome::Apply: return "apply";
    case Theme::ModOutcome::Note: return "note";
    case Theme::ModOutcome::Conflict: break;
    }
    return "conflict";
}

// "3 changes (1 with a note)": the changes of `plan` that apply.
std::string applying(const Theme::ModPlan &plan)
{
    // A change with a note is still applied, so it counts in the total too: 2 to apply and 1 with
    // a note make 3 changes.
    const size_t notes = plan.count(Theme::ModOutcome::Note);
    std::string text = plural(plan.count(Theme::ModOutcome::Apply) + notes, "change");
    return notes == 0 ? text : text + " (" + std::to_string(notes) + " with a note)";
}

// Prints each planned change with its outcome and changes nothing. The result is 1 exactly when
// conflicts would stop the real run: some exist and --skip-conflicts was not given.
int dryRun(const Theme::ModPlan &plan, bool skipConflicts, const Console &console)
{
    for (const auto &result : plan.results)
        console.out << outcomeWord(result.outcome) << ' ' << printable(result.text()) << '\n';
    const size_t conflicts = plan.count(Theme::ModOutcome::Conflict);
    console.out << "Would apply " << applying(plan) << "; " << plural(conflicts, "conflict") << '\n';
    return conflicts != 0 && !skipConflicts ? 1 : 0;
}

}  // namespace

int runModCreate(const ParsedArgs &args, const Console &console)
{
    const std::filesystem::path stockFile = args.positional[0], moddedFile = args.positional[1],
                                modFile = args.positional[2];
    // Checked before anything is opened, so a package path that names one of the two themes is
    // refused early.
    refuseOutputsOverInputs({modFile}, {stockFile, moddedFile});
    VbfFile stock, modded;
    openVbf(stock, stockFile, console);
    openVbf(modded, moddedFile, console);

    Theme::ModDetails details;
    // The default name is the package's file name without its last extension: "blue.v2.zip" gives
    // "blue.v2".
    details.name = args.value("--name", modFile.stem().string());
    details.author = args.value("--author", "");
    details.description = args.value("--description", "");
    // Read once and used for both the manifest's details and the archive below, so the two cannot
    // differ.
    details.created = creationTime();
    Theme::CreatedMod created;
    {
        ProgressBar bar(console, "Comparing");
        // The error knows only which side failed, not its file. The stock theme is passed first
        // and is side A; the arguments must keep that order, or the message names the wrong file.
        try {
            created = Theme::createMod(stock, modded, details, bar.callback());
        } catch (const Theme::ThemeDiffError &e) {
            throw std::runtime_error(
                diffErrorMessage(e, (e.side == Theme::DiffSide::A ? stockFile : moddedFile).string()));
        }
    }
    for (const std::string &note : created.notes)
        console.message(note);
    Theme::saveModPackage(created.package, modFile, details.created);
    console.out << modFile.string() << ": " << contents(created.package.manifest) << '\n';
    return 0;
}

// Needs only the package, no theme. The JSON form is the text of `manifestJson`, written without
// any addition.
int runModInfo(const ParsedArgs &args, const Console &console)
{
    const Theme::ModPackage package = Theme::loadModPackage(args.positional[0]);
    if (args.has("--json"))
        console.out << Theme::manifestJson(package.manifest);
    else
        printManifest(console.out, package.manifest);
    return 0;
}

// Works in the order plan, decide, apply, save. Every way to stop early, by a dry run or by
// conflicts, lies before the theme is changed or OUT.vbf is written.
int runModApply(const ParsedArgs &args, const Console &console)
{
    const std::filesystem::path modFile = args.positional[0], target = args.positional[1], out = args.positional[2];
    refuseOutputsOverInputs({out}, {modFile});
    const Theme::ModPackage package = Theme::loadModPackage(modFile);
    OpenTheme theme = openTheme(target, console);

    Theme::ModPlan plan;
    {
        ProgressBar bar(console, "Matching");
        plan = Theme::planMod(package, theme.pictures, theme.header, theme.fonts, bar.callback());
    }
    const bool skipConflicts = args.has("--skip-conflicts");
    if (args.has("--dry-run"))
        return dryRun(plan, skipConflicts, console);

    const size_t conflicts = plan.count(Theme::ModOutcome::Conflict);
    // Without --skip-conflicts a single conflict stops the whole mod. Only the conflicts are
    // listed then, since notes on changes that are not made would mislead.
    if (conflicts != 0 && !skipConflicts) {
        for (const auto &result : plan.results)
            if (result.outcome == Theme::ModOutcome::Conflict)
                console.message("conflict: " + result.text());
        console.message(plural(conflicts, "conflict") + "; nothing written (--skip-conflicts applies the rest)");
        return 1;
    }
    // From here on the mod is applied, so any conflict left is one the user chose to skip. Changes
    // that apply without a note are not listed, only counted at the end.
    for (const auto &result : plan.results) {
        if (result.outcome == Theme::ModOutcome::Conflict)
            console.message("skipped: " + result.text());
        else if (result.outcome == Theme::ModOutcome::Note)
            console.message("note: " + result.text());
    }
    // Has to come before the save, which packs these same pictures, fonts and header records.
    Theme::applyModPlan(plan, theme.pictures, theme.header, theme.fonts);
    packTheme(theme.vbf, theme.pictures, theme.fonts, theme.header, out, console);
    // Printed after the save has returned, so a save that throws leaves no claim of success.
    // Example: "Applied 3 changes (1 with a note); skipped 2 conflicts". Skipped conflicts were
    // asked for, so the result is still 0.
    console.out << "Applied " << applying(plan);
    if (conflicts != 0)
        console.out << "; skipped " << plural(conflicts, "conflict");
    console.out << '\n';
    return 0;
}

}  // namespace clustertool
