#pragma once
// A gate that a worker thread waits at until the test opens it: a slow decode or scale the test controls, with no
// sleeps.

#include <chrono>
#include <condition_variable>
#include <mutex>

// A gate a worker thread waits at until the test opens it. It opens by itself after a long time, and says so, so
// that a program that wrongly waits for the worker on the GUI thread fails the test instead of hanging it.
class WorkerGate {
public:
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; }))
            m_timedOut = true;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Blocks until a worker waits at the gate.
    void awaitArrival()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_arrived; });
    }
    // Whether a worker waits, or waited, at the gate.
    bool hasArrived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrived;
    }
    bool timedOut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_timedOut;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_open = false;
    bool m_timedOut = false;
};
