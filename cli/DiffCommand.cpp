// diff A.vbf B.vbf [--json]: what B changes against A. The exit status follows diff(1): 0 same, 1 different,
// 2 when a file cannot be opened or unpacked (or on a usage error, which main reports).

#include <new>
#include <optional>
#include <stdexcept>

#include "Command.h"
#include "DiffReport.h"
#include "ProgressBar.h"
#include "ThemeDiff.h"
#include "VbfReading.h"

namespace clustertool {

namespace {

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// Opens `file` into `vbf`; the reader's warnings and its error, if any, go to the console naming the file.
// Returns whether the file opened.
bool open(VbfFile &vbf, const std::string &file, const Console &console)
{
    std::vector<std::string> warnings;
    std::optional<std::string> failure;
    try {
        openVbf(vbf, file, warnings);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        failure = e.what();
    }
    for (const auto &warning : warnings)
        console.message(file + ": " + warning);
    if (failure)
        console.message(file + ": " + *failure);
    return !failure;
}

// The comparison, or nothing when a theme could not be unpacked (reported on the console, naming the file).
std::optional<Theme::ThemeDiff> compare(const VbfFile &a, const VbfFile &b, const ParsedArgs &args,
                                        const Console &console)
{
    ProgressBar bar(console, "Comparing");
    try {
        return Theme::compareThemes(a, b, bar.callback());
    } catch (const Theme::ThemeDiffError &e) {
        const auto &file = args.positional[e.side == Theme::DiffSide::A ? 0 : 1];
        console.message(diffErrorMessage(e, file));
    }
    return std::nullopt;
}

int report(const Theme::ThemeDiff &diff, const ParsedArgs &args, const Console &console)
{
    if (args.has("--json"))
        printDiffJson(console.out, diff);
    else
        printDiffText(console.out, diff);
    console.out.flush();
    if (!console.out) {
        console.message("can't write to standard output");
        return kTrouble;
    }
    return diff.same() ? kSame : kDifferent;
}

}  // namespace

int runDiff(const ParsedArgs &args, const Console &console)
{
    try {
        VbfFile a, b;
        if (!open(a, args.positional[0], console) || !open(b, args.positional[1], console))
            return kTrouble;
        const auto diff = compare(a, b, args, console);
        return diff ? report(*diff, args, console) : kTrouble;
    } catch (const std::bad_alloc &) {
        console.message("out of memory");
    } catch (const std::exception &e) {
        console.message(e.what());
    }
    return kTrouble;
}

}  // namespace clustertool
