#pragma once
// A bound on the bytes of pictures decoded at the same time. The threads of an unpack or a comparison (one per core)
// each take a share for what their next decode will hold, and wait while the others hold too much; so peak memory
// stays near the budget whatever the number of cores, instead of growing with it. A share larger than the whole
// budget is granted once no other share is held, so the largest picture still decodes, alone.
// A thread must hold at most one share of a budget at a time (take one share for everything it decodes together):
// then every waiting thread waits only for threads that are decoding, and the waiting always ends.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Theme {

class DecodeBudget {
public:
    // 256 MB: room for many pictures of screen size at once, and for one 32-megapixel picture (the largest) alone.
    static constexpr uint64_t kDefaultBytes = uint64_t{256} << 20;

    // Releases its bytes when it goes.
    class Share {
    public:
        Share() = default;
        Share(Share &&other) noexcept;
        Share &operator=(Share &&other) noexcept;
        Share(const Share &) = delete;
        Share &operator=(const Share &) = delete;
        ~Share();

    private:
        friend class DecodeBudget;
        Share(DecodeBudget *budget, uint64_t bytes) : m_budget(budget), m_bytes(bytes) {}
        void release();

        DecodeBudget *m_budget = nullptr;
        uint64_t m_bytes = 0;
    };

    explicit DecodeBudget(uint64_t bytes = kDefaultBytes);
    DecodeBudget(const DecodeBudget &) = delete;
    DecodeBudget &operator=(const DecodeBudget &) = delete;

    // Waits until `bytes` fit beside the shares held (or none is held) and returns the share. Every share must be
    // released before the budget goes. Never throws except std::system_error of the lock.
    Share take(uint64_t bytes);

    // Bytes held by the shares now, the most ever held at once, and the threads waiting in take() now (for tests).
    uint64_t held() const;
    uint64_t peak() const;
    int waiting() const;

private:
    void give(uint64_t bytes);

    const uint64_t m_bytes;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    uint64_t m_held = 0;
    uint64_t m_peak = 0;
    int m_waiting = 0;
};

}  // namespace Theme
