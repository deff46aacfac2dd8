/*
 * Splits a command's words into positionals, flags and valued options in one left-to-right pass,
 * then checks the positional count against the command's ArgSpec. Values stay plain text here;
 * parseNumberOption turns one into a bounded number afterwards. Both report bad input by throwing
 * UsageError, so a ParsedArgs that is returned fits its ArgSpec.
 */
#include "CommandLine.h"

#include <algorithm>

namespace clustertool {

namespace {

bool contains(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string ParsedArgs::value(const std::string &option, const std::string &fallback) const
{
    // Looked up with find, since operator[] would insert and cannot be used in a const method.
    auto it = options.find(option);
    return it == options.end() ? fallback : it->second;
}

ParsedArgs parseArgs(const std::vector<std::string> &args, const ArgSpec &accepted)
{
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // An empty word or a lone "-" is shorter than two characters and so counts as positional.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::string inlineValue;
        bool hasInlineValue = false;
        // Splits at the first '=' only: "--name=a=b" gives the value "a=b", and "--name=" an empty
        // one.
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInlineValue = true;
        }
        if (contains(accepted.flags, name) && !hasInlineValue) {
            parsed.flags.insert(name);
        } else if (contains(accepted.valueOptions, name)) {
            if (hasInlineValue) {
                parsed.options[name] = inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken whatever it looks like, so "--width --json" stores
                // "--json" as the width.
                parsed.options[name] = args[++i];
            } else {
                throw UsageError("option " + name + " needs a value");
            }
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    if (parsed.positional.size() < accepted.minPositional)
        throw UsageError("missing arguments");
    if (parsed.positional.size() > accepted.maxPositional)
        throw UsageError("too many arguments");
    return parsed;
}

unsigned long long parseNumberOption(const std::string &option, const std::string &text, unsigned long long minValue,
                                     unsigned long long maxValue)
{
    const std::string expected =
        option + " expects a number from " + std::to_string(minValue) + " to " + std::to_string(maxValue);
    // 18446744073709551615, the largest 64-bit value, has 20 digits. The digit test also refuses
    // "-1", which stoull would wrap to a huge number.
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw UsageError(expected);
    unsigned long long value = 0;
    try {
        // Twenty digits can still overflow: 99999999999999999999 makes stoull throw out_of_range.
        value = std::stoull(text);
    } catch (const std::exception &) {
        throw UsageError(expected);
    }
    if (value < minValue || value > maxValue)
        throw UsageError(expected);
    return value;
}

}  // namespace clustertool
