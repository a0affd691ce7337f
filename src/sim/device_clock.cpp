/*
 * Converts between civil milliseconds and the 8-byte device date. The clock is kept as an offset
 * from a millisecond source. Setting it stores the difference between the written date and the
 * source's current value, so later reads advance with the source.
 */
#include "sim/device_clock.h"

#include <chrono>
#include <ctime>

namespace vesk::sim {
namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;

// Rounds toward negative infinity, so a time before 1970 falls on the previous day: floorDiv(-1,
// 86400000) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::int64_t hostLocalMillis() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // tm_gmtoff is the host zone's offset from UTC in seconds for that moment; adding it turns UTC
  // epoch milliseconds into local civil milliseconds.
  return sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

DeviceDate encodeDeviceDate(std::int64_t civilMillis) {
  using namespace std::chrono;
  const std::int64_t days = floorDiv(civilMillis, kMillisPerDay);
  // Because the day is floored, rest is always in [0, 86400000), so hours come out 0..23 even for
  // negative inputs.
  std::int64_t rest = civilMillis - days * kMillisPerDay;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  const auto ms = static_cast<unsigned>(rest % 1000);
  rest /= 1000;
  DeviceDate date{};
  date[0] = static_cast<std::uint8_t>(ms & 0xFF);
  date[1] = static_cast<std::uint8_t>(ms >> 8);
  date[2] = static_cast<std::uint8_t>(rest % 60);
  date[3] = static_cast<std::uint8_t>((rest / 60) % 60);
  date[4] = static_cast<std::uint8_t>(rest / 3600);
  date[5] = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.day()));
  date[6] = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.month()));
  date[7] = static_cast<std::uint8_t>(static_cast<int>(ymd.year()) - 2000);
  return date;
}

std::optional<std::int64_t> decodeDeviceDate(std::span<const std::uint8_t, 8> date) {
  using namespace std::chrono;
  const unsigned ms = date[0] | (date[1] << 8);
  const unsigned second = date[2], minute = date[3], hour = date[4];
  // Each field is checked against its range before building the date; ymd.ok() then rejects days
  // such as 31 April or 29 February in a non-leap year.
  if (ms >= 1000 || second >= 60 || minute >= 60 || hour >= 24) return std::nullopt;
  const year_month_day ymd{year{2000 + date[7]}, month{date[6]}, day{date[5]}};
  if (!ymd.ok()) return std::nullopt;
  const std::int64_t days = sys_days{ymd}.time_since_epoch().count();
  // For example, 500 ms at 00:00:00 on 1 January 2000 gives 10957 days * 86400000 + 500.
  return days * kMillisPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + ms;
}

bool DeviceClock::set(std::span<const std::uint8_t, 8> date) {
  const auto wanted = decodeDeviceDate(date);
  if (!wanted) return false;
  // The clock is unchanged when the date is invalid; otherwise later reads return the written time
  // plus however far the source has moved.
  offset_ = *wanted - source_();
  return true;
}

}  // namespace vesk::sim
