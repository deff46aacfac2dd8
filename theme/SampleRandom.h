#pragma once
// A small reproducible random source for the sample generator: the same seed gives the same numbers on every
// platform and standard library (unlike the std distributions).

#include <cstdint>

namespace Theme {

class SampleRandom {
public:
    explicit SampleRandom(uint64_t seed) : m_state(seed) {}

    // splitmix64
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound); bound > 0. The tiny modulo bias does not matter for sample content.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(next() % bound); }

    // Uniform in [low, high].
    int range(int low, int high) { return low + static_cast<int>(below(static_cast<uint32_t>(high - low + 1))); }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    uint8_t byte() { return static_cast<uint8_t>(next() >> 56); }

private:
    uint64_t m_state;
};

// A seed for item `index` of stream `stream` derived from the user's seed, so items can be made in any order.
inline uint64_t sampleSeed(uint32_t seed, uint32_t stream, uint32_t index)
{
    SampleRandom mix((static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(stream) << 24) ^ index);
    return mix.next();
}

}  // namespace Theme
