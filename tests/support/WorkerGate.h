// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

// Holds a worker thread at a hook until the test opens the gate or the worker is told to stop.
// Work that runs on the test's own thread passes at once, so that the test fails rather than
// hangs.
class WorkerGate
{
public:
    // On the worker.
    void hold(std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        m_worker = std::this_thread::get_id();
        m_held = true;
        m_changed.notify_all();
        if (m_worker != m_owner)
            m_changed.wait(lock, stop, [this] { return m_open; });
    }

    void waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    std::thread::id worker()
    {
        const std::lock_guard lock(m_mutex);
        return m_worker;
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_held = false;
    bool m_open = false;
    std::thread::id m_worker;
    const std::thread::id m_owner = std::this_thread::get_id();
};
