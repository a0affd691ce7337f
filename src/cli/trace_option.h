#pragma once
// `--trace FILE`, which every `vesk` command takes: every frame sent and
// received and every failed exchange of the run, one a line, as the link's
// trace file writer puts them (exchange_trace.h). Every command declares
// the option (command_declaration.cpp) and the file opens before it runs.
#include <string>

#include "link/exchange_trace.h"

namespace vesk::cli {

// Opens FILE of "--trace FILE" (made anew); the times in it count from this
// call. Throws std::invalid_argument with the user's message for an empty
// name or a file that cannot be made.
void startTrace(const std::string& name);

// The trace of this run; null without --trace.
TraceObserver* activeTrace();

}  // namespace vesk::cli
