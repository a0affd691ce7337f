/*
 * Takes one received frame through the device's checks, the fault plan and the sealing of the
 * reply. For RS-485, the envelope address, function and CRC are checked before the inner request
 * checksum. Passing requests are counted, then may be silenced, dropped or refused; otherwise the
 * device serves them. The reply is sealed, wrapped again for RS-485 and may get one random bit
 * flipped. Requests and sent replies are counted separately, so corruption periods count only
 * replies that actually went out.
 */
#include "sim/device_line.h"

#include <algorithm>

#include "link/frame.h"

namespace vesk::sim {
namespace {

// Identified by node 0xFF, code 0xE0 and third parameter 0x0B.
bool isConnectionTest(std::span<const std::uint8_t, 39> inner) {
  return inner[frame::kNode] == 0xFF && inner[frame::kCode] == 0xE0 && inner[frame::kParam3] == 0x0B;
}

// N = 0 disables a fault; with N = 3, counts 3, 6, 9, ... match.
bool every(unsigned n, unsigned count) { return n != 0 && count % n == 0; }

}  // namespace

DeviceLine::DeviceLine(SimulatedDevice& device, LineSetup setup)
    : device_(device), setup_(setup), rng_(setup.faults.seed) {}

bool DeviceLine::checksumValid(std::span<const std::uint8_t, 39> inner) const {
  const bool withPassword = setup_.passwordRequired && !isConnectionTest(inner);
  return requestChecksumValid(inner, withPassword, setup_.password);
}

std::vector<std::uint8_t> DeviceLine::respond(std::span<const std::uint8_t> frame) {
  if (frame.size() != frameSize()) return {};
  // Over RS-485, the 39-byte inner frame follows the address and function bytes.
  std::span<const std::uint8_t, 39> inner(frame.data() + (setup_.rs485 ? 2 : 0), 39);
  if (setup_.rs485) {
    const std::span<const std::uint8_t, 43> envelope(frame.data(), 43);
    if (envelope[0] != setup_.slaveAddress || envelope[1] != kModbusFunction || !envelopeCrcValid(envelope))
      return {};
  }
  if (!checksumValid(inner)) return {};

  // Counted only after every check passes, so rejected frames never advance the fault plan.
  ++requests_;
  const FaultPlan& faults = setup_.faults;
  // With silentAfter = 5, requests 1..5 are handled and every later one gets nothing.
  if (faults.silentAfter && requests_ > *faults.silentAfter) return {};
  if (every(faults.dropEvery, requests_)) return {};

  std::array<std::uint8_t, 39> reply{};
  if (every(faults.status1Every, requests_)) {
    // The refused reply echoes the first four request bytes and replaces the code with the refused
    // status; the device is not asked at all.
    std::copy_n(inner.begin(), 4, reply.begin());
    reply[frame::kCode] = frame::kStatusRefused;
  } else {
    const DeviceFrame served = device_.serve(inner.first<kFrameBytes>());
    std::copy(served.begin(), served.end(), reply.begin());
  }
  // The connection test is answered before the host knows about a password,
  // so its reply is sealed without it.
  const bool withPassword = setup_.passwordRequired && !isConnectionTest(inner);
  sealReply(reply, withPassword, setup_.password);

  std::vector<std::uint8_t> bytes;
  if (setup_.rs485) {
    const Envelope envelope = buildEnvelope(setup_.slaveAddress, reply);
    bytes.assign(envelope.begin(), envelope.end());
  } else {
    bytes.assign(reply.begin(), reply.end());
  }
  ++replies_;
  if (every(faults.corruptEvery, replies_)) {
    // The generator is seeded from the plan, so the same seed flips the same bit positions in the
    // same order.
    const std::size_t bit = std::uniform_int_distribution<std::size_t>(0, bytes.size() * 8 - 1)(rng_);
    bytes[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  return bytes;
}

}  // namespace vesk::sim
