#include "Lzss.h"

#include <algorithm>
#include <array>
#include <string>

namespace Theme {

namespace {

constexpr unsigned kPositionBits = 10;
constexpr unsigned kCountBits = 4;
constexpr unsigned kLiteralBits = 8;
constexpr size_t kRingMask = kLzssRingSize - 1;
constexpr size_t kShortestCopy = 2;
// P - 1 is the copy's first ring index and P has 10 bits, so the last ring index cannot start a copy.
constexpr size_t kLastRingIndex = kLzssRingSize - 1;

static_assert(kLzssRingSize == size_t{1} << kPositionBits, "P addresses the whole ring");
static_assert(kLzssLongestCopy == kShortestCopy + (size_t{1} << kCountBits) - 1, "C + 2 bytes");

// Bits of a byte range, most significant first; every read is checked against the end.
class BitReader {
public:
    explicit BitReader(ByteView bytes) : m_bytes(bytes) {}

    // The next `count` (at most 16) bits as a number. Throws LzssError when fewer are left.
    unsigned take(unsigned count)
    {
        while (m_held < count) {
            if (m_next == m_bytes.size())
                throw LzssError("the LZSS stream runs past the end of its block");
            m_buffer = (m_buffer << 8) | m_bytes.data()[m_next++];
            m_held += 8;
        }
        m_held -= count;
        return static_cast<unsigned>((m_buffer >> m_held) & ((1u << count) - 1));
    }

private:
    ByteView m_bytes;
    size_t m_next = 0;
    uint32_t m_buffer = 0;  // the low m_held bits are not taken yet
    unsigned m_held = 0;
};

// The output and the ring, which always holds the last kLzssRingSize bytes produced (zeros before the first).
class RingOutput {
public:
    explicit RingOutput(size_t limit) : m_limit(limit) {}

    uint8_t at(size_t ringIndex) const { return m_ring[ringIndex & kRingMask]; }

    void put(uint8_t byte)
    {
        if (m_out.size() == m_limit)
            throw LzssError("the LZSS stream decodes to more than " + std::to_string(m_limit) + " bytes");
        m_out.push_back(byte);
        m_ring[m_write] = byte;
        m_write = (m_write + 1) & kRingMask;
    }

    std::vector<uint8_t> take() { return std::move(m_out); }

private:
    size_t m_limit;
    std::vector<uint8_t> m_out;
    std::array<uint8_t, kLzssRingSize> m_ring{};
    size_t m_write = 0;
};

class BitWriter {
public:
    void put(unsigned value, unsigned count)
    {
        m_buffer = (m_buffer << count) | (value & ((1u << count) - 1));
        m_held += count;
        while (m_held >= 8) {
            m_held -= 8;
            m_out.push_back(static_cast<uint8_t>(m_buffer >> m_held));
        }
    }

    // The bits written, the last byte filled up with zeros.
    std::vector<uint8_t> finish()
    {
        if (m_held > 0)
            put(0, 8 - m_held);
        return std::move(m_out);
    }

private:
    std::vector<uint8_t> m_out;
    uint32_t m_buffer = 0;
    unsigned m_held = 0;
};

// Earlier positions of `data` by their first two bytes, for the matcher: chains through the window.
class MatchFinder {
public:
    explicit MatchFinder(ByteView data) : m_data(data), m_head(size_t{1} << kHashBits, kNone) {}

    struct Match {
        size_t distance = 0;  // 1 to kLzssRingSize
        size_t length = 0;    // 0 when none of at least kShortestCopy bytes was found
    };

    // The longest copy the ring offers for the bytes at `pos`, preferring the nearest source.
    Match longest(size_t pos) const
    {
        Match best;
        const size_t limit = std::min(kLzssLongestCopy, m_data.size() - pos);
        if (limit < kShortestCopy)
            return best;
        // Before the ring has been filled once, its far end still holds the zeros it started with.
        if (pos < kLzssRingSize)
            consider(pos, kLzssRingSize, limit, best);
        int steps = kMaxChainSteps;
        for (int64_t candidate = m_head[key(pos)]; candidate != kNone && steps-- > 0 && best.length < limit;) {
            const size_t distance = pos - static_cast<size_t>(candidate);
            if (distance > kLzssRingSize)
                break;
            consider(pos, distance, limit, best);
            // Intact: the slot is taken over only by a position a whole ring later, which is not inserted yet.
            candidate = m_previous[static_cast<size_t>(candidate) & kRingMask];
        }
        return best;
    }

    // Makes the position `pos` a source for later ones.
    void insert(size_t pos)
    {
        if (pos + 1 >= m_data.size())
            return;
        const size_t k = key(pos);
        m_previous[pos & kRingMask] = m_head[k];
        m_head[k] = static_cast<int64_t>(pos);
    }

private:
    static constexpr int64_t kNone = -1;
    // Repetitive data makes long chains; a bound keeps the encoder linear at a small cost in size.
    static constexpr int kMaxChainSteps = 256;
    static constexpr unsigned kHashBits = 12;

    // The chain of the first two bytes at `pos`; pairs that share a chain are told apart when the bytes are compared.
    size_t key(size_t pos) const
    {
        const uint32_t pair = uint32_t{m_data.data()[pos]} << 8 | m_data.data()[pos + 1];
        return (pair * 2654435761u) >> (32 - kHashBits);
    }

    // The byte the ring holds for position `index` relative to the data: zero before the data's start.
    uint8_t valueAt(int64_t index) const { return index < 0 ? 0 : m_data.data()[index]; }

    void consider(size_t pos, size_t distance, size_t limit, Match &best) const
    {
        const size_t ringStart = (pos - distance) & kRingMask;
        if (ringStart == kLastRingIndex)
            return;
        const int64_t source = static_cast<int64_t>(pos) - static_cast<int64_t>(distance);
        size_t length = 0;
        // One byte at a time, as the decoder copies: a source overlapping the bytes being produced repeats them.
        while (length < limit && valueAt(source + static_cast<int64_t>(length)) == m_data.data()[pos + length])
            ++length;
        if (length >= kShortestCopy && length > best.length)
            best = {distance, length};
    }

    ByteView m_data;
    std::vector<int64_t> m_head;  // per chain: its latest position, or kNone
    std::array<int64_t, kLzssRingSize> m_previous{};
};

}  // namespace

std::vector<uint8_t> lzssDecompress(ByteView stored, size_t limit)
{
    BitReader bits(stored);
    RingOutput out(limit);
    for (;;) {
        if (bits.take(1) == 1) {
            out.put(static_cast<uint8_t>(bits.take(kLiteralBits)));
            continue;
        }
        const size_t position = bits.take(kPositionBits);
        if (position == 0)
            break;
        const size_t count = bits.take(kCountBits) + kShortestCopy;
        for (size_t i = 0; i < count; ++i)
            out.put(out.at(position - 1 + i));
    }
    return out.take();
}

std::vector<uint8_t> lzssCompress(ByteView data)
{
    MatchFinder finder(data);
    BitWriter bits;
    size_t pos = 0;
    while (pos < data.size()) {
        const MatchFinder::Match match = finder.longest(pos);
        if (match.length == 0) {
            bits.put(1, 1);
            bits.put(data.data()[pos], kLiteralBits);
            finder.insert(pos++);
            continue;
        }
        const size_t ringStart = (pos - match.distance) & kRingMask;
        bits.put(0, 1);
        bits.put(static_cast<unsigned>(ringStart + 1), kPositionBits);
        bits.put(static_cast<unsigned>(match.length - kShortestCopy), kCountBits);
        for (size_t end = pos + match.length; pos < end; ++pos)
            finder.insert(pos);
    }
    bits.put(0, 1 + kPositionBits);
    return bits.finish();
}

}  // namespace Theme
