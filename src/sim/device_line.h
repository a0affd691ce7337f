#pragma once
// The serial side of the emulated control unit: takes one whole frame from
// the wire (39 bytes over USB, a 43-byte MODBUS envelope over RS-485),
// checks it as the device does (envelope address and CRC, request checksum
// with the password prefix when a password is set; the connection test is
// always checked without it), hands it to the device and seals the reply.
// Frames that fail a check get no reply, as on a real line. The fault plan
// adds dropped, corrupted, refused and late replies for reliability tests.
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "sim/simulated_device.h"

namespace vesk::sim {

struct FaultPlan {
  unsigned dropEvery = 0;     // no reply to every N-th request
  unsigned corruptEvery = 0;  // one bit flipped in every N-th reply
  unsigned status1Every = 0;  // every N-th request refused
  unsigned delayMs = 0;       // every reply this much later
  std::optional<unsigned> silentAfter;  // nothing at all after N requests
  std::uint32_t seed = 1;
};

struct LineSetup {
  bool rs485 = false;
  std::uint8_t slaveAddress = 1;
  bool passwordRequired = false;
  std::uint32_t password = 0;
  FaultPlan faults;
};

class DeviceLine {
 public:
  DeviceLine(SimulatedDevice& device, LineSetup setup);

  std::size_t frameSize() const { return setup_.rs485 ? 43 : 39; }
  // The reply to one received frame, or empty when the device stays silent.
  std::vector<std::uint8_t> respond(std::span<const std::uint8_t> frame);
  unsigned delayMs() const { return setup_.faults.delayMs; }
  // Requests that passed the checks (the fault plan counts these).
  unsigned requestCount() const { return requests_; }

 private:
  bool checksumValid(std::span<const std::uint8_t, 39> inner) const;

  SimulatedDevice& device_;
  LineSetup setup_;
  unsigned requests_ = 0;
  unsigned replies_ = 0;
  std::mt19937 rng_;
};

}  // namespace vesk::sim
