/*
 * Recognises the header entries that belong to a signature and words a warning that lists them.
 * The warning parses the header text into entries, reduces them to the distinct signature names,
 * and gives nothing when none is left.
 */
#include "SignatureEntries.h"

#include <algorithm>
#include <array>

namespace Theme {

namespace {

const std::array<const char *, 6> kSignatureEntries = {"sw_signature",
                                                       "sw_signature_dev",
                                                       "signature",
                                                       "verification_block_start",
                                                       "verification_block_length",
                                                       "verification_block_root_hash"};

// The whole name must match, including case: std::string's comparison with a C string compares the
// characters, not pointers.
bool isSignatureEntry(const std::string &name)
{
    return std::any_of(kSignatureEntries.begin(), kSignatureEntries.end(),
                       [&name](const char *entry) { return name == entry; });
}

}  // namespace

std::vector<std::string> signatureEntries(const std::vector<HeaderEntry> &entries)
{
    std::vector<std::string> names;
    for (const HeaderEntry &entry : entries) {
        // A repeated name is kept only where it first appears, which preserves header order.
        if (isSignatureEntry(entry.name) && std::find(names.begin(), names.end(), entry.name) == names.end())
            names.push_back(entry.name);
    }
    return names;
}

std::optional<std::string> signatureWarning(const std::string &header)
{
    const std::vector<std::string> names = signatureEntries(readHeaderEntries(header));
    if (names.empty())
        return std::nullopt;
    std::string list;
    // The separator goes before every name but the first, so two names give "signature,
    // sw_signature".
    for (const std::string &name : names)
        list += (list.empty() ? "" : ", ") + name;
    return "This file carries a signature (" + list +
           "); the saved file's data no longer matches it, and the cluster may refuse it";
}

}  // namespace Theme
