#pragma once
// Result codes of every device operation: the device protocol reports
// success or failure, never an exception.
#include <cstdint>

namespace vesk {

using ResultCode = std::uint8_t;
inline constexpr ResultCode kSuccess = 1;
inline constexpr ResultCode kFailure = 2;

}  // namespace vesk
