// SPDX-License-Identifier: MIT
#pragma once

// Peak resident set of this process so far, in kB (0 where the system does not tell).
double peakResidentKb();
