#pragma once
// The header entries of a signed file. A signature covers the data as the file holds it; any save that changes the
// data leaves the entries in place (the header is kept) but no longer true, and the cluster may refuse such a file.

#include "HeaderEntries.h"

#include <optional>
#include <string>
#include <vector>

namespace Theme {

// The names of the signature entries among `entries` (sw_signature, sw_signature_dev, signature,
// verification_block_start, verification_block_length, verification_block_root_hash), each once, in header order.
std::vector<std::string> signatureEntries(const std::vector<HeaderEntry> &entries);

// "This file carries a signature (sw_signature_dev, verification_block_root_hash); the saved file's data no longer
// matches it, and the cluster may refuse it" for a header with signature entries, said before or while such a file
// is saved; nothing for a header without them.
std::optional<std::string> signatureWarning(const std::string &header);

}  // namespace Theme
