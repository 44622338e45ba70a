// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// A window made the first time it is asked for: the start pays only for the main window.
// Used as the pointer it stands for.
template <typename Window> class WindowOnDemand
{
public:
    explicit WindowOnDemand(std::function<Window*()> make) : m_make(std::move(make)) {}
    WindowOnDemand(const WindowOnDemand&) = delete;
    WindowOnDemand& operator=(const WindowOnDemand&) = delete;

    Window* get()
    {
        if (!m_window)
            m_window = m_make();
        return m_window;
    }
    Window* operator->() { return get(); }
    operator Window*() { return get(); }

    // Null while it has not been asked for.
    Window* ifMade() const { return m_window; }

private:
    std::function<Window*()> m_make;
    Window* m_window = nullptr;
};
