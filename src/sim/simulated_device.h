#pragma once
// The emulated control unit behind the frames: configuration memory (32 KB),
// logic memory (128 KB), the bus and its module objects, 256 internal
// settings of 32 bytes, the clock, the front panel, the design file size
// value and the two journals. serve() takes one 37-byte request frame and
// gives the 37-byte reply frame; byte 4 of the reply is 1 when the request
// is refused and 0 otherwise. Checksums and framing are the line's business.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "sim/bus_state.h"
#include "sim/device_clock.h"
#include "sim/journals.h"

namespace vesk::sim {

inline constexpr std::size_t kFrameBytes = 37;
using DeviceFrame = std::array<std::uint8_t, kFrameBytes>;

struct PanelState {
  bool trip = false;
  bool fault = false;
  bool current = false;
  bool excluded = false;
};

struct DeviceSetup {
  BusOptions bus;
  PanelState panel;
  bool passwordRequired = false;
  unsigned events = 0;
  unsigned faults = 0;
  std::uint32_t seed = 1;
  std::vector<std::uint16_t> knownFaultCodes;
  // A configuration piece covering this byte address is acknowledged but not
  // stored, like a unit whose memory fails to take a write.
  std::optional<std::uint16_t> loseWriteAt;
};

class SimulatedDevice {
 public:
  static constexpr std::size_t kConfigurationSize = 32768;
  static constexpr std::size_t kLogicSize = 131072;
  static constexpr std::size_t kSettingCount = 256;
  static constexpr std::uint8_t kCanBitRateSetting = 29;

  explicit SimulatedDevice(DeviceSetup setup, DeviceClock clock = DeviceClock());

  DeviceFrame serve(std::span<const std::uint8_t, kFrameBytes> request);

  // Preloads both memories (a shorter span fills only the start).
  void load(std::span<const std::uint8_t> configuration, std::span<const std::uint8_t> logic);

  std::span<const std::uint8_t> configuration() const { return configuration_; }
  std::span<const std::uint8_t> logic() const { return logic_; }
  const BusState& bus();
  std::array<std::uint8_t, 32> setting(std::uint8_t number) const { return settings_[number]; }
  std::array<std::uint8_t, 4> panel() const { return panel_; }
  std::uint32_t designFileSize() const { return designFileSize_; }
  // The stored bytes of a module object, if it was ever written.
  std::optional<std::array<std::uint8_t, 32>> object(std::uint8_t address, std::uint16_t index,
                                                     std::uint8_t subindex) const;
  const JournalMemory& eventJournal();
  const JournalMemory& faultJournal();
  const DeviceClock& clock() const { return clock_; }

 private:
  bool readControlUnit(std::span<const std::uint8_t, kFrameBytes> request, DeviceFrame& reply);
  bool commandControlUnit(std::span<const std::uint8_t, kFrameBytes> request, DeviceFrame& reply);
  bool accessObject(std::span<const std::uint8_t, kFrameBytes> request, DeviceFrame& reply);
  void ensureJournals();
  void configurationChanged();

  DeviceSetup setup_;
  DeviceClock clock_;
  std::vector<std::uint8_t> configuration_;
  std::vector<std::uint8_t> logic_;
  std::array<std::array<std::uint8_t, 32>, kSettingCount> settings_{};
  std::array<std::uint8_t, 4> panel_{};
  std::uint32_t designFileSize_ = 0;
  std::map<std::tuple<std::uint8_t, std::uint16_t, std::uint8_t>, std::array<std::uint8_t, 32>> objects_;
  std::optional<BusState> bus_;  // recomputed after the configuration changes
  std::optional<JournalMemory> events_;
  std::optional<JournalMemory> faults_;
};

}  // namespace vesk::sim
