/*
 * Learns from the connection test's reply which byte orders the unit stores its CRC in, then
 * checks later replies against them. detectReplySeal records each order that matches the
 * frame-only CRC. replySealValid compares a reply's two CRC bytes through storedAs under the
 * recorded orders. It tries the frame-only CRC first and, when a password is required, the CRC
 * that includes the password.
 */
#include "link/reply_seal.h"

#include "common/crc16.h"

namespace vesk {

namespace {

// True when the stored byte pair matches crc in an order the seal allows. For example, crc 0x1234
// stored as 0x12, 0x34 passes only when highFirst is set.
bool storedAs(std::span<const std::uint8_t, kFrameWithCrcSize> reply, std::uint16_t crc,
              ReplySeal seal) {
  const std::uint8_t first = reply[frame::kCrcFirst];
  const std::uint8_t second = reply[frame::kCrcSecond];
  return (seal.highFirst && first == crcHigh(crc) && second == crcLow(crc)) ||
         (seal.lowFirst && first == crcLow(crc) && second == crcHigh(crc));
}

}  // namespace

ReplySeal detectReplySeal(std::span<const std::uint8_t, kFrameWithCrcSize> reply) {
  const std::uint16_t crc = frameCrc(reply.first<kDeviceFrameSize>(), false, 0);
  ReplySeal seal;
  seal.highFirst =
      reply[frame::kCrcFirst] == crcHigh(crc) && reply[frame::kCrcSecond] == crcLow(crc);
  seal.lowFirst =
      reply[frame::kCrcFirst] == crcLow(crc) && reply[frame::kCrcSecond] == crcHigh(crc);
  return seal;
}

bool replySealValid(std::span<const std::uint8_t, kFrameWithCrcSize> reply, ReplySeal seal,
                    bool passwordRequired, std::uint32_t password) {
  // No learnt seal means the unit's USB replies carry no checksum, so there is nothing to compare.
  if (!seal.sealed()) return true;
  const auto frameBytes = reply.first<kDeviceFrameSize>();
  if (storedAs(reply, frameCrc(frameBytes, false, 0), seal)) return true;
  return passwordRequired && storedAs(reply, frameCrc(frameBytes, true, password), seal);
}

}  // namespace vesk
