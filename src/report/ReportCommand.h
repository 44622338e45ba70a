// SPDX-License-Identifier: MIT
#pragma once

#include "WorkDirectory.h"

// velmora-quorvex --informe NAME AAAA-MM [FILE]
// A queue's report of a month, written from a script (a monthly timer that mails every
// client's report) in a router's directory: no window, no display. It reads the archive, the
// capture journal and the router's settings, and touches neither the catalogue, nor a running
// program's lock, nor the capture.
namespace ReportCommand {

bool isRequested(int argc, char** argv);
// The program's exit status: 0 when the report is written, 1 with the reason on standard
// error otherwise (a month without a capture of the queue too: nothing is written). FILE, as any
// path on a command line, is relative to where the command runs; it defaults to the name the
// history window proposes, in the directory.
int run(int argc, char** argv, const WorkDirectory& directory);

} // namespace ReportCommand
