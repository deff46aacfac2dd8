/*
 * Counts the bytes held by shares under one mutex. take() blocks until its bytes fit, and a
 * share's release() hands them back through give(), which wakes the waiting threads.
 */
#include "DecodeBudget.h"

#include <algorithm>
#include <utility>

namespace Theme {

// Emptying `other` makes sure the bytes are given back once.
DecodeBudget::Share::Share(Share &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{
}

DecodeBudget::Share &DecodeBudget::Share::operator=(Share &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodeBudget::Share::~Share() { release(); }

void DecodeBudget::Share::release()
{
    if (m_budget)
        m_budget->give(m_bytes);
    m_budget = nullptr;
    m_bytes = 0;
}

DecodeBudget::DecodeBudget(uint64_t bytes) : m_bytes(bytes) {}

DecodeBudget::Share DecodeBudget::take(uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_waiting;
    // With a budget of 100 and 60 held, a request for 50 waits (110) and one for 40 passes.
    m_released.wait(lock, [&] { return m_held == 0 || m_held + bytes <= m_bytes; });
    --m_waiting;
    m_held += bytes;
    m_peak = std::max(m_peak, m_held);
    return Share(this, bytes);
}

void DecodeBudget::give(uint64_t bytes)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_held -= bytes;
    }
    // Wakes all waiters, since they ask for different sizes and a single one woken might still not
    // fit.
    m_released.notify_all();
}

uint64_t DecodeBudget::held() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

uint64_t DecodeBudget::peak() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_peak;
}

int DecodeBudget::waiting() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

}  // namespace Theme
