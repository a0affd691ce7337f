#pragma once
// `--trace FILE`, which every `vesk` command takes: every frame sent and
// received and every failed exchange of the run, one a line, as the link's
// trace file writer puts them (exchange_trace.h). Taken out of the
// arguments before the command sees them, so a command needs no change.
#include <string>
#include <vector>

#include "link/exchange_trace.h"

namespace vesk::cli {

// Removes "--trace FILE" and "--trace=FILE" from args and opens FILE (made
// anew); the times in it count from this call. Throws std::invalid_argument
// with the user's message for a missing name or a file that cannot be made.
std::vector<std::string> takeTraceOption(const std::vector<std::string>& args);

// The trace of this run; null without --trace.
TraceObserver* activeTrace();

}  // namespace vesk::cli
