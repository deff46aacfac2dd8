#include "Sha256.h"

#include <nettle/sha2.h>

namespace Theme {

std::string sha256Hex(ByteView bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    // nettle takes a size_t length, so one call covers any buffer.
    sha256_update(&context, bytes.size(), bytes.data());
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof digest);
    for (const uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace Theme
