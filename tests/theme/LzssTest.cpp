#include "Lzss.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace ThemeTest;
using testsupport::errorOf;
using Theme::LzssError;

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes of a bit string written out by hand ("1 01100001 ..."; blanks are for the reader), the last byte
// filled up with zeros.
Bytes bitsToBytes(const std::string &bits)
{
    Bytes bytes;
    int count = 0;
    for (const char bit : bits) {
        if (bit == ' ')
            continue;
        if (count % 8 == 0)
            bytes.push_back(0);
        if (bit == '1')
            bytes.back() |= static_cast<uint8_t>(0x80 >> (count % 8));
        ++count;
    }
    return bytes;
}

// Streams put together token by token, independently of the encoder under test.
class Tokens {
public:
    Tokens &literal(uint8_t byte) { return put(1, 1).put(byte, 8); }
    Tokens &copy(unsigned position, unsigned count) { return put(0, 1).put(position, 10).put(count - 2, 4); }
    Bytes end()
    {
        put(0, 11);
        return bitsToBytes(m_bits);
    }

private:
    Tokens &put(unsigned value, int width)
    {
        for (int bit = width - 1; bit >= 0; --bit)
            m_bits += (value >> bit) & 1 ? '1' : '0';
        return *this;
    }
    std::string m_bits;
};

Bytes decompress(const Bytes &stored, size_t limit = 1 << 20) { return Theme::lzssDecompress(stored, limit); }

std::string text(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Lzss, DecodesAStreamWrittenOutBitByBit)
{
    // 'a', 'b', 'c' as literals, then P = 1 (ring index 0), C = 4: six bytes copied one at a time, so the copy reads
    // what it wrote itself; then 'd' and the end mark. 62 bits, two zero bits of padding.
    const Bytes stored = bitsToBytes("1 01100001"
                                     "1 01100010"
                                     "1 01100011"
                                     "0 0000000001 0100"
                                     "1 01100100"
                                     "0 0000000000");
    ASSERT_EQ(stored, (Bytes{0xB0, 0xD8, 0xAC, 0x60, 0x05, 0x2C, 0x80, 0x00}));
    EXPECT_EQ(text(decompress(stored)), "abcabcabcd");
}

TEST(Lzss, RingStartsWithZerosAndItsIndexesWrap)
{
    // P = 1023 reads ring indexes 1022, 1023 (never written: zero), then 0 and 1 (wrapped).
    EXPECT_EQ(decompress(Tokens().literal('X').literal('Y').copy(1023, 4).end()), (Bytes{'X', 'Y', 0, 0, 'X', 'Y'}));

    // Past 1024 bytes the write index wraps: ring index 0 then holds the byte produced 1024th.
    Tokens tokens;
    Bytes expected;
    for (unsigned i = 0; i < 1030; ++i) {
        tokens.literal(static_cast<uint8_t>(i % 251));
        expected.push_back(static_cast<uint8_t>(i % 251));
    }
    expected.push_back(expected[1024]);
    expected.push_back(expected[1025]);
    EXPECT_EQ(decompress(tokens.copy(1, 2).end()), expected);
}

TEST(Lzss, RefusesStreamsThatEndEarlyOrGrowTooLarge)
{
    const std::string pastEnd = "the LZSS stream runs past the end of its block";
    const Bytes abc = Tokens().literal('a').literal('b').literal('c').end();
    struct Case {
        const char *name;
        Bytes stored;
        size_t limit;
        std::string error;
    };
    const Case cases[] = {
        {"empty block", {}, 100, pastEnd},
        {"block ends inside a literal", bitsToBytes("1 0110"), 100, pastEnd},
        {"block ends inside a position", bitsToBytes("1 01100001 0 000"), 100, pastEnd},
        {"block ends before its end mark", bitsToBytes("1 01100001 1 01100010"), 100, pastEnd},
        {"one byte beyond the limit", abc, 2, "the LZSS stream decodes to more than 2 bytes"},
        {"a copy beyond the limit", Tokens().literal('a').copy(1, 17).end(), 10,
         "the LZSS stream decodes to more than 10 bytes"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf<LzssError>([&] { decompress(c.stored, c.limit); }), c.error) << c.name;

    // Exactly at the limit is fine, and bytes behind the end mark are not read.
    EXPECT_EQ(text(decompress(abc, 3)), "abc");
    Bytes trailing = abc;
    trailing.insert(trailing.end(), {0xFF, 0xFF});
    EXPECT_EQ(text(decompress(trailing)), "abc");
}

Bytes randomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

TEST(Lzss, CompressedDataDecodesToItself)
{
    // A repeat whose nearest source starts at ring index 1023, which no position P can name: the encoder must take
    // another source or literals.
    Bytes lastRingIndex = randomBytes(3000, 5);
    std::copy(lastRingIndex.begin() + 1023, lastRingIndex.begin() + 1040, lastRingIndex.begin() + 2000);
    // Repeats exactly a ring apart, and one byte more than a ring.
    Bytes ringApart = randomBytes(1024, 6);
    ringApart.insert(ringApart.end(), ringApart.begin(), ringApart.end());
    Bytes beyondRing = randomBytes(1025, 7);
    beyondRing.insert(beyondRing.end(), beyondRing.begin(), beyondRing.end());
    Bytes text;
    for (int i = 0; i < 2000; ++i)
        text.insert(text.end(), {'n', 'e', 'e', 'd', 'l', 'e', static_cast<uint8_t>('0' + i % 10), ';'});

    struct Case {
        const char *name;
        Bytes data;
        size_t largestStored;  // a bound that only a working matcher meets
    };
    const Case cases[] = {
        {"nothing", {}, 2},
        {"one byte", {0x42}, 3},
        {"zeros, first from the ring's initial zeros", Bytes(5000, 0), 5000 / 8},
        {"repetitive text", text, text.size() / 4},
        {"random bytes", randomBytes(100000, 4), 100000 * 9 / 8 + 3},
        {"repeat from ring index 1023", lastRingIndex, lastRingIndex.size() * 9 / 8 + 3},
        {"repeat a ring apart", ringApart, ringApart.size() * 9 / 8 + 3},
        {"repeat beyond the ring", beyondRing, beyondRing.size() * 9 / 8 + 3},
    };
    for (const Case &c : cases) {
        const Bytes stored = Theme::lzssCompress(c.data);
        EXPECT_EQ(decompress(stored, c.data.size()), c.data) << c.name;
        EXPECT_LE(stored.size(), c.largestStored) << c.name;
    }
}

}  // namespace
