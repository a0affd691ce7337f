/*
 * Parses command-line choices for a line scan into a plan and runs it, probing every address at
 * every combination of speed, parity and stop bits. parseScanPlan validates the option strings and
 * fills in defaults, and makeScanPlan expands the lists into settings. runLineScan borrows the
 * link, switches it to RS-485, probes, and restores the link's settings however the scan ends.
 */
#include "link/line_scan.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace vesk {
namespace {

// Keeps empty items: "a,,b" gives "a", "", "b", and "9600," ends in an empty item; the option
// parsers reject empty items.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    items.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// The whole text must be digits with an optional leading minus: "96x", " 96" and "+96" all give
// nothing.
std::optional<long> number(const std::string& text) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

template <typename T>
void addOnce(std::vector<T>& list, T value) {
  // Drops repeats and keeps first-seen order, so "9600,9600" scans 9600 once.
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

std::invalid_argument badValue(const char* option, const std::string& value, const char* expected) {
  return std::invalid_argument(
      fmt::format("Параметр {} ожидает {}, получено: {}", option, expected, value));
}

}  // namespace

const std::vector<std::uint32_t>& scanSpeeds() {
  static const std::vector<std::uint32_t> speeds{4800, 9600, 19200, 38400};
  return speeds;
}

std::uint32_t speedOfIndex(std::int32_t baudIndex) {
  const auto line = lineSettingsFor(kLinkRs485, baudIndex, 0, 0);
  return line ? line->baudRate : 0;
}

const char* parityName(std::int32_t parityIndex) {
  switch (parityIndex) {
    case 1:
      return "Чет";
    case 2:
      return "Нечет";
    default:
      return "Нет";
  }
}

ScanPlan makeScanPlan(const std::vector<std::int32_t>& baudIndices,
                      const std::vector<std::int32_t>& parityIndices,
                      const std::vector<std::int32_t>& stopBitsIndices, int firstAddress,
                      int lastAddress) {
  ScanPlan plan;
  plan.firstAddress = firstAddress;
  plan.lastAddress = lastAddress;
  // Speed varies slowest and stop bits fastest: speeds 4800 and 9600, with one parity and both
  // stop bits, give 4800/1, 4800/2, 9600/1, 9600/2. An empty list yields no settings.
  for (const std::int32_t baud : baudIndices)
    for (const std::int32_t parity : parityIndices)
      for (const std::int32_t stop : stopBitsIndices) plan.settings.push_back({baud, parity, stop});
  return plan;
}

ScanPlan parseScanPlan(const std::string& speeds, const std::string& parities,
                       const std::string& stopBits, const std::string& addresses) {
  std::vector<std::int32_t> baudIndices;
  if (speeds.empty()) {
    // Without --speeds, every listed speed is scanned, as indices 0..3.
    for (std::size_t i = 0; i < scanSpeeds().size(); ++i)
      baudIndices.push_back(static_cast<std::int32_t>(i));
  } else {
    for (const std::string& item : splitList(speeds)) {
      const auto value = number(item);
      const auto& all = scanSpeeds();
      const auto it =
          value ? std::find(all.begin(), all.end(), static_cast<std::uint32_t>(*value)) : all.end();
      // Speeds are given as rates and stored as their index in scanSpeeds, so "19200,9600" gives
      // indices 2, 1. The sign test stops a negative number from wrapping through the unsigned
      // cast onto a listed rate.
      if (!value || *value < 0 || it == all.end())
        throw badValue("--speeds", item, "скорости 4800, 9600, 19200, 38400 через запятую");
      addOnce(baudIndices, static_cast<std::int32_t>(it - all.begin()));
    }
  }
  std::vector<std::int32_t> parityIndices;
  if (parities.empty()) {
    // Defaults to index 0 (no parity), just as stop bits default to index 0 (one bit).
    parityIndices.push_back(0);
  } else {
    for (const std::string& item : splitList(parities)) {
      std::int32_t index = -1;
      if (item == "none")
        index = 0;
      else if (item == "even")
        index = 1;
      else if (item == "odd")
        index = 2;
      if (index < 0) throw badValue("--parity", item, "none, even, odd через запятую");
      addOnce(parityIndices, index);
    }
  }
  std::vector<std::int32_t> stopIndices;
  if (stopBits.empty()) {
    stopIndices.push_back(0);
  } else {
    for (const std::string& item : splitList(stopBits)) {
      if (item != "1" && item != "2") throw badValue("--stop-bits", item, "1, 2 через запятую");
      addOnce(stopIndices, item == "1" ? 0 : 1);
    }
  }

  int first = kLowestModbusAddress;
  int last = kHighestModbusAddress;
  if (!addresses.empty()) {
    // "5-10" scans 5..10, and "7" scans 7 alone, since without a dash the whole text is both the
    // first and the last address. "-5" fails because its first part is empty.
    const std::size_t dash = addresses.find('-');
    const auto firstValue = number(addresses.substr(0, dash));
    const auto lastValue =
        dash == std::string::npos ? firstValue : number(addresses.substr(dash + 1));
    if (!firstValue || !lastValue || *firstValue < kLowestModbusAddress ||
        *lastValue > kHighestModbusAddress || *firstValue > *lastValue)
      throw badValue("--addresses", addresses, "адреса A-B в пределах 1..247");
    first = static_cast<int>(*firstValue);
    last = static_cast<int>(*lastValue);
  }
  return makeScanPlan(baudIndices, parityIndices, stopIndices, first, last);
}

std::string foundUnitLine(const FoundUnit& unit) {
  // Stop bits print as a count: index 1 means 2 bits, and anything else means 1.
  return fmt::format("{}\t{}\t{}\t{}\t{}", unit.address, speedOfIndex(unit.line.baudIndex),
                     parityName(unit.line.parityIndex), unit.line.stopBitsIndex == 1 ? 2 : 1,
                     unit.passwordRequired ? "пароль" : "без пароля");
}

std::string foundCountLine(std::size_t count) {
  return fmt::format("Найдено устройств: {}", count);
}

ScanEnd runLineScan(TSprintM& link, const ScanPlan& plan, const ScanListener& listener,
                    const CancelRequest* cancel, std::vector<FoundUnit>& found) {
  // A busy link is left untouched, and nothing is probed.
  if (link.Busy != 0) return ScanEnd::Busy;
  // Captured before anything changes, so every way out of the loops (finished, cancelled or port
  // failure) restores these.
  struct Saved {
    std::int32_t linkMode, address, baud, parity, stop;
    std::uint8_t passwordRequired;
  } const saved{link.LinkMode,    link.ModbusAddress, link.BaudIndex,
                link.ParityIndex, link.StopBitsIndex, link.PasswordRequired};
  link.Busy = 1;
  link.LinkMode = kLinkRs485;
  // Probes go out with the password flag cleared; ProbeUnit reports separately whether the unit
  // wants one.
  link.PasswordRequired = 0;
  ScanEnd end = ScanEnd::Finished;
  std::size_t step = 0;
  // A unit has one address and one line setting. Once it has answered it is
  // not asked again at later settings: a receiver that tolerates a second
  // stop bit (or ignores parity) would otherwise be listed, and counted, once
  // per setting it happens to accept.
  std::array<bool, kHighestModbusAddress + 1> answered{};
  // Units already in found, from an earlier call, are marked so they are not probed again;
  // out-of-range addresses are ignored.
  for (const FoundUnit& unit : found)
    if (unit.address >= 0 && unit.address <= kHighestModbusAddress) answered[unit.address] = true;
  for (const LineChoice& line : plan.settings) {
    link.BaudIndex = line.baudIndex;
    link.ParityIndex = line.parityIndex;
    link.StopBitsIndex = line.stopBitsIndex;
    // step advances for every address slot, skipped ones too, so it is the position in the whole
    // plan: with addresses 1..247, address 1 of the second setting is step 247.
    for (int address = plan.firstAddress; address <= plan.lastAddress; ++address, ++step) {
      // Checked before each probe, so the scan stops before the next probe is sent.
      if (cancel != nullptr && cancel->requested()) {
        end = ScanEnd::Cancelled;
        break;
      }
      if (answered[address]) continue;
      if (listener.probing) listener.probing(step, line, address);
      link.ModbusAddress = address;
      std::uint8_t passwordRequired = 0;
      if (link.ProbeUnit(passwordRequired) == kSuccess) {
        const FoundUnit unit{address, line, passwordRequired == 1};
        found.push_back(unit);
        answered[address] = true;
        if (listener.found) listener.found(unit);
      } else if (link.LastPortOpenError != PortOpenError::None) {
        end = ScanEnd::PortFailed;
        break;
      }
    }
    if (end != ScanEnd::Finished) break;
  }
  link.LinkMode = saved.linkMode;
  link.ModbusAddress = saved.address;
  link.BaudIndex = saved.baud;
  link.ParityIndex = saved.parity;
  link.StopBitsIndex = saved.stop;
  link.PasswordRequired = saved.passwordRequired;
  link.Busy = 0;
  return end;
}

}  // namespace vesk
