// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

namespace DesktopBus {

// Connects to the desktop session's message bus on a thread of its own, which the caller joins
// before the application goes. The first widget with text connects to it for the accessibility
// bridge, waiting for the bus's answers; connected while the window is made, that wait is gone.
// Needs the application made. Where Qt has no bus, it starts no thread.
std::jthread connectAhead();

} // namespace DesktopBus
