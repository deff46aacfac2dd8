// The LZSS decoder on arbitrary bytes: it throws LzssError or gives at most its limit. What it gives, and the input
// itself taken as data, come back unchanged through the encoder and the decoder.
#include "Lzss.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kLimit = 1 << 20;

void roundTrip(const std::vector<uint8_t> &data)
{
    if (Theme::lzssDecompress(Theme::lzssCompress(data), data.size()) != data) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ByteView input(data, size);
    roundTrip(input.toVector());
    std::vector<uint8_t> decoded;
    try {
        decoded = Theme::lzssDecompress(input, kLimit);
    } catch (const Theme::LzssError &) {
        return 0;
    }
    if (decoded.size() > kLimit) {
        std::abort();
    }
    roundTrip(decoded);
    return 0;
}
