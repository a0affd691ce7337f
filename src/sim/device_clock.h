#pragma once
// The control unit's real-time clock: the host's local time plus an offset
// that a clock write sets. Times are kept as local (civil) milliseconds
// since 1970-01-01 00:00, so no time zone rules enter the arithmetic.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace vesk::sim {

// The 8-byte device date: milliseconds (16-bit LE), seconds, minutes,
// hours, day, month, year - 2000.
using DeviceDate = std::array<std::uint8_t, 8>;

// Local civil milliseconds since 1970-01-01 00:00 of the host clock.
std::int64_t hostLocalMillis();

DeviceDate encodeDeviceDate(std::int64_t civilMillis);
// Empty when the bytes do not form a valid date and time.
std::optional<std::int64_t> decodeDeviceDate(std::span<const std::uint8_t, 8> date);

class DeviceClock {
 public:
  using Source = std::function<std::int64_t()>;
  explicit DeviceClock(Source source = hostLocalMillis) : source_(std::move(source)) {}

  std::int64_t nowMillis() const { return source_() + offset_; }
  DeviceDate now() const { return encodeDeviceDate(nowMillis()); }
  // False (clock unchanged) when the date is not valid.
  bool set(std::span<const std::uint8_t, 8> date);

 private:
  Source source_;
  std::int64_t offset_ = 0;
};

}  // namespace vesk::sim
