#pragma once
// Finding the units on an RS-485 line: the connection test sent to every
// address at every line setting to try, each silent address costing only
// the line time of request and reply plus a few tens of milliseconds. The
// plan, its parsing from the command line's lists and the result lines are
// pure; runLineScan drives the link.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/cancel_request.h"
#include "link/link.h"

namespace vesk {

// One line setting, as indices into the link's tables (BaudIndex,
// ParityIndex, StopBitsIndex).
struct LineChoice {
  std::int32_t baudIndex = 0;
  std::int32_t parityIndex = 0;
  std::int32_t stopBitsIndex = 0;
  bool operator==(const LineChoice&) const = default;
};

struct ScanPlan {
  std::vector<LineChoice> settings;  // tried in this order, each over all addresses
  int firstAddress = 1;
  int lastAddress = 247;
  std::size_t steps() const {
    return settings.size() * static_cast<std::size_t>(lastAddress - firstAddress + 1);
  }
};

struct FoundUnit {
  int address = 0;
  LineChoice line;
  bool passwordRequired = false;
  bool operator==(const FoundUnit&) const = default;
};

inline constexpr int kLowestModbusAddress = 1;
inline constexpr int kHighestModbusAddress = 247;

// The speeds the connection dialog offers, in bit/s, and their indices.
const std::vector<std::uint32_t>& scanSpeeds();
std::uint32_t speedOfIndex(std::int32_t baudIndex);
// The dialog's names of the parities: "Нет", "Чет", "Нечет".
const char* parityName(std::int32_t parityIndex);

// The plan of every combination of the given indices (speed outermost),
// over addresses first..last.
ScanPlan makeScanPlan(const std::vector<std::int32_t>& baudIndices,
                      const std::vector<std::int32_t>& parityIndices,
                      const std::vector<std::int32_t>& stopBitsIndices, int firstAddress,
                      int lastAddress);

// The plan of the given lists: every speed × parity × stop bits, in that
// nesting. Empty lists take the defaults (the dialog's four speeds, no
// parity, one stop bit, addresses 1..247). Throws std::invalid_argument
// with the user's message for a value out of place.
//   speeds     "4800,9600"          bit/s, from scanSpeeds()
//   parities   "none,even,odd"
//   stopBits   "1,2"
//   addresses  "A-B" or "A", 1..247, A <= B
ScanPlan parseScanPlan(const std::string& speeds, const std::string& parities,
                       const std::string& stopBits, const std::string& addresses);

// One found unit as the scan prints it, tab-separated: address, speed in
// bit/s, parity name, stop bits (1 or 2), "пароль" or "без пароля".
std::string foundUnitLine(const FoundUnit& unit);
// "Найдено устройств: N".
std::string foundCountLine(std::size_t count);

// What the scan tells its caller as it goes.
struct ScanListener {
  // Before each probe: step 0..steps()-1, the setting and the address.
  std::function<void(std::size_t step, const LineChoice& line, int address)> probing;
  std::function<void(const FoundUnit& unit)> found;
};

enum class ScanEnd { Finished, Cancelled, Busy, PortFailed };

// Runs the plan over the link's port (its PortName), holding Busy for the
// whole scan so no other command interleaves, and looking at `cancel`
// before every probe. An address that has answered (in `found` already, or
// during this scan) is not asked again at later settings: each unit is
// listed once, at the first setting it answers to. The link's settings,
// Connected and password state are as before when it returns. A port that
// will not open ends the scan as PortFailed (the first probe tells: it is
// the same port throughout).
ScanEnd runLineScan(TSprintM& link, const ScanPlan& plan, const ScanListener& listener,
                    const CancelRequest* cancel, std::vector<FoundUnit>& found);

}  // namespace vesk
