// SPDX-License-Identifier: MIT
#pragma once

// Peak resident set of this process so far, in kB (0 where the system does not tell).
double peakResidentKb();
// Starts the peak over from the present resident set (where the system allows it).
void resetPeakResident();
