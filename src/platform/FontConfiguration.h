// SPDX-License-Identifier: MIT
#pragma once

namespace FontConfiguration {

// Reads the system's font configuration on the calling thread, lowered to the least priority,
// where Qt takes its fonts from fontconfig: most of what a window's first text costs, worth
// reading while the application connects to the display. Nobody need wait for it: a font looked
// for before it ends reads the configuration again, and fontconfig keeps whichever read ends
// first. Elsewhere it does nothing.
void readAhead();

} // namespace FontConfiguration
