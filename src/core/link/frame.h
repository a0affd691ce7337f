#pragma once
// The device frame: 37 bytes (Node, Param1..Param3, Code, 32 data bytes)
// followed by a 2-byte CRC-16/MODBUS. Over USB the 39 bytes travel as they
// are; over RS-485 they sit in a 43-byte MODBUS RTU envelope with function
// code 0x41. These are pure functions over byte arrays; the link and the
// simulator both build and check frames only through them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vesk {

inline constexpr std::size_t kDeviceFrameSize = 37;
inline constexpr std::size_t kFrameWithCrcSize = 39;
inline constexpr std::size_t kFrameAreaSize = 43;
inline constexpr std::size_t kEnvelopeSize = 43;
inline constexpr std::size_t kFrameDataSize = 32;
inline constexpr std::uint8_t kModbusFunction = 0x41;

// Offsets inside a 39-byte frame (device frame plus checksum).
namespace frame {
inline constexpr std::size_t kNode = 0;
inline constexpr std::size_t kParam1 = 1;
inline constexpr std::size_t kParam2 = 2;
inline constexpr std::size_t kParam3 = 3;
inline constexpr std::size_t kCode = 4;  // access code in requests, status in replies
inline constexpr std::size_t kData = 5;
inline constexpr std::size_t kCrcFirst = 37;
inline constexpr std::size_t kCrcSecond = 38;
inline constexpr std::uint8_t kStatusRefused = 1;
}  // namespace frame

// The link's frame area: bytes 0..3 password prefix (never sent, only
// checksummed), bytes 4..40 the device frame, 41..42 its checksum.
using FrameArea = std::array<std::uint8_t, kFrameAreaSize>;
inline constexpr std::size_t kFrameAreaFrame = 4;

using Frame39 = std::array<std::uint8_t, kFrameWithCrcSize>;
using Envelope = std::array<std::uint8_t, kEnvelopeSize>;

// The 4-byte little-endian password prefix.
std::array<std::uint8_t, 4> passwordPrefix(std::uint32_t password);

// CRC (true value) over the 37 frame bytes, with the password prefix in
// front when withPassword is set.
std::uint16_t frameCrc(std::span<const std::uint8_t, kDeviceFrameSize> frame, bool withPassword,
                       std::uint32_t password);

// Completes a request in the frame area: writes the password prefix (when
// the password is in force and this is not the connection test), computes
// the checksum and stores it low byte first at 41..42. When the prefix is
// not used, bytes 0..3 are left as they are.
void sealRequest(FrameArea& area, bool passwordRequired, std::uint32_t password,
                 bool connectionTest);

// Device side: does a received 39-byte request carry the right checksum
// (low byte first)?
bool requestChecksumValid(std::span<const std::uint8_t, kFrameWithCrcSize> request,
                          bool withPassword, std::uint32_t password);

// Device side: stores the reply checksum high byte first (the RS-485 order).
void sealReply(std::span<std::uint8_t, kFrameWithCrcSize> reply, bool withPassword,
               std::uint32_t password);

// Host side: does an RS-485 reply frame carry its checksum high byte first?
bool replyChecksumValid(std::span<const std::uint8_t, kFrameWithCrcSize> reply, bool withPassword,
                        std::uint32_t password);

// MODBUS envelope: address, 0x41, the 39 bytes, CRC low, CRC high.
Envelope buildEnvelope(std::uint8_t slaveAddress,
                       std::span<const std::uint8_t, kFrameWithCrcSize> frameAndCrc);
// Checks only the envelope CRC (bytes 41 low, 42 high over 0..40).
bool envelopeCrcValid(std::span<const std::uint8_t, kEnvelopeSize> envelope);

}  // namespace vesk
