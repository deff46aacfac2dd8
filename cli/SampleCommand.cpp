// sample OUT.vbf [--pictures N] [--fonts N] [--seed S] [--lzss] [--signed]: a theme from the theme core's
// deterministic generator.

#include <limits>

#include "Command.h"
#include "OutputGuard.h"
#include "SampleTheme.h"

namespace clustertool {

int runSample(const ParsedArgs &args, const Console &)
{
    // Number options left out keep the defaults that SampleOptions gives them.
    Theme::SampleOptions options;
    if (args.options.count("--pictures"))
        options.pictures = static_cast<int>(
            parseNumberOption("--pictures", args.value("--pictures", ""), 0, Theme::kMaxSamplePictures));
    // The upper bound is the largest uint32_t, so the cast loses nothing.
    if (args.options.count("--seed"))
        options.seed = static_cast<uint32_t>(
            parseNumberOption("--seed", args.value("--seed", ""), 0, std::numeric_limits<uint32_t>::max()));
    if (args.options.count("--fonts"))
        options.fonts = static_cast<int>(parseNumberOption("--fonts", args.value("--fonts", ""), 0, 100));
    // Unlike the numbers above, the flags are assigned even when absent, which sets them to false.
    options.lzss = args.has("--lzss");
    options.signature = args.has("--signed");
    // The font files count as inputs whatever --fonts says, so an OUT.vbf that names one of them
    // throws before anything is written.
    std::vector<std::filesystem::path> fontFiles;
    for (const std::string &name : Theme::sampleFontFiles())
        fontFiles.push_back(options.fontFolder / name);
    refuseOutputsOverInputs({args.positional[0]}, fontFiles);
    Theme::writeSampleTheme(args.positional[0], options);
    return 0;
}

}  // namespace clustertool
