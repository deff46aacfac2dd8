#pragma once
// The tool's own small argument parser: positional arguments, boolean flags ("--json") and options that take
// one value ("--seed 7" or "--seed=7"). "--" ends the options, so later arguments may begin with "-".

#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace clustertool {

// A command line that does not fit a command's form; main reports it with exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a command accepts.
struct ArgSpec {
    static constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();
    size_t minPositional = 0;
    size_t maxPositional = 0;               // kUnlimited for a repeated argument
    std::vector<std::string> flags;         // e.g. "--json"
    std::vector<std::string> valueOptions;  // e.g. "--pictures"
};

// One parsed command line.
struct ParsedArgs {
    std::vector<std::string> positional;
    std::set<std::string> flags;
    std::map<std::string, std::string> options;

    bool has(const std::string &flag) const { return flags.count(flag) != 0; }
    // The value of `option`, or `fallback` when it was not given.
    std::string value(const std::string &option, const std::string &fallback) const;
};

// Parses `args` (the words after the command name) against `accepted`.
// Throws UsageError for an unknown option, a missing option value, or too few or too many positional arguments.
ParsedArgs parseArgs(const std::vector<std::string> &args, const ArgSpec &accepted);

// Converts an option value to an unsigned number in [minValue, maxValue].
// Throws UsageError "<option> expects a number from <min> to <max>" for anything else.
unsigned long long parseNumberOption(const std::string &option, const std::string &text, unsigned long long minValue,
                                     unsigned long long maxValue);

}  // namespace clustertool
