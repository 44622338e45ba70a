// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

// The system's font configuration read on a thread of its own from the program's start, where
// Qt takes its fonts from fontconfig. Reading it is most of what a window's first text costs,
// and the connection to the display leaves the processor idle for about as long meanwhile.
// Elsewhere it does nothing.
class FontConfigurationLoad
{
public:
    FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

private:
    std::jthread m_reading;
};
