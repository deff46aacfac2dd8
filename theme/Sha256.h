#pragma once
// SHA-256 digests, as mod packages record them to recognise a picture or a font without holding it.

#include "ByteView.h"

#include <string>

namespace Theme {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits. Never throws except std::bad_alloc.
std::string sha256Hex(ByteView bytes);

}  // namespace Theme
