#pragma once
// What the user is told when a read from the device returns failure: a read
// the user cancelled gets the plain "Операция отменена" (no error: nothing
// went wrong), any other failure the caller's own error text.
#include <string_view>

#include "common/messages.h"

namespace vesk {

class TSprintM;

inline constexpr const char* kCancelledTitle = "Конфигуратор ВЕСК";

void reportFailedRead(Messages& messages, const TSprintM& link, std::string_view errorText);

}  // namespace vesk
