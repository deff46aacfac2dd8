/*
 * Checks the CRC-16 and CRC-32 functions against fixed check values and reference implementations,
 * and checks that a checksum can be continued over several pieces by passing the first result in
 * as the start value of the next call.
 */
#include <gtest/gtest.h>

#include "Crc16.h"
#include "Crc32.h"
#include "TestFiles.h"
#include "VbfTestSupport.h"

using testsupport::bytesFromText;
using vbftest::Bytes;

TEST(Crc16, CheckValuesOfBothChecksums)
{
    const Bytes digits = bytesFromText("123456789");
    EXPECT_EQ(crc16Ccitt(digits), 0x29B1);
    // No input leaves the start value as it is, 0xFFFF for one checksum and 0 for the other, and
    // the null pointer must not be read.
    EXPECT_EQ(crc16Ccitt(nullptr, 0), 0xFFFF);
    EXPECT_EQ(crc32Update(0, digits.data(), digits.size()), 0xCBF43926u);
    EXPECT_EQ(crc32Update(0, nullptr, 0), 0u);
}

// Every length around the 8-byte blocks and their tails, against the bit-by-bit definition.
TEST(Crc16, SlicedMatchesBitwiseForEveryLength)
{
    const Bytes data = vbftest::pattern(300, 7);
    for (size_t length = 0; length <= data.size(); ++length) {
        const Bytes prefix(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_EQ(crc16Ccitt(prefix), vbftest::referenceCrc16(prefix)) << "length " << length;
    }
    const Bytes ones(64, 0xFF);
    EXPECT_EQ(crc16Ccitt(ones), vbftest::referenceCrc16(ones));
}

TEST(Crc16, ContinuesAcrossPieces)
{
    const Bytes data = vbftest::pattern(1000, 3);
    // The cuts give an empty first or second piece and fall just before, on and inside an 8-byte
    // block: 501 is 62 * 8 + 5.
    for (size_t split : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{501}, data.size()}) {
        const uint16_t first = crc16Ccitt(data.data(), split);
        EXPECT_EQ(crc16Ccitt(data.data() + split, data.size() - split, first), crc16Ccitt(data)) << split;
        const uint32_t crc = crc32Update(0, data.data(), split);
        EXPECT_EQ(crc32Update(crc, data.data() + split, data.size() - split), vbftest::referenceCrc32(data));
    }
}
