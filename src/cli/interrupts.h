#pragma once
// Ctrl+C in `vesk`. While a device connection is open, the first SIGINT sets
// the connection's cancel request: a read stops before its next frame, the
// command says "Операция отменена", writes no output file and exits
// non-zero; a second SIGINT ends the program at once. Once a command has
// started writing to the device, SIGINT no longer stops anything: a half
// written configuration is worse than a wait, so the program says once that
// the write goes on and lets it finish.
#include "link/cancel_request.h"

namespace vesk::cli {

inline constexpr const char* kWriteGoesOnText =
    "Запись в устройство продолжается и не может быть прервана\n";

// SIGINT sets request (until stopWatchingInterrupts).
void watchInterrupts(CancelRequest& request);
// SIGINT only prints kWriteGoesOnText, once.
void holdInterruptsForWrite();
// The default SIGINT action again.
void stopWatchingInterrupts();

}  // namespace vesk::cli
