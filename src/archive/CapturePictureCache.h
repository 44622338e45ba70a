// SPDX-License-Identifier: MIT
#pragma once

#include "QueueArchive.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>

// The pictures of the last few captures shown, each graph read when first asked for, so that
// stepping back and forth between neighbours reads nothing again. A picture that could not be
// read is held as read (whatever `read` gave for it) and not tried again.
template <typename Picture> class CapturePictureCache
{
public:
    explicit CapturePictureCache(std::size_t limit) : m_limit(limit) {}

    // The capture's graph, from read(capture, period) when not held. The capture becomes the
    // most recent; beyond the limit the least recent one is dropped.
    template <typename Read>
    const Picture& picture(const Capture& capture, GraphPeriod period, Read&& read)
    {
        std::optional<Picture>& held = touch(capture.stamp).pictures[std::size_t(period)];
        if (!held)
            held = read(capture, period);
        return *held;
    }

    // How many captures' pictures are held.
    std::size_t size() const { return m_held.size(); }
    void clear() { m_held.clear(); }

private:
    struct Held
    {
        qint64 stamp = 0;
        std::array<std::optional<Picture>, 4> pictures; // not read yet when empty
    };

    // The capture's entry, moved (or added) to the front.
    Held& touch(qint64 stamp)
    {
        const auto at = std::find_if(m_held.begin(), m_held.end(),
                                     [stamp](const Held& held) { return held.stamp == stamp; });
        if (at != m_held.end()) {
            std::rotate(m_held.begin(), at, at + 1);
        } else {
            m_held.push_front(Held{stamp, {}});
            if (m_held.size() > m_limit)
                m_held.pop_back();
        }
        return m_held.front();
    }

    std::size_t m_limit;
    std::deque<Held> m_held; // most recent first
};
