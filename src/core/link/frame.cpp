/*
 * Computes and checks the checksums of device frames and wraps frames in MODBUS envelopes.
 * frameCrc is the shared core: a CRC-16/MODBUS over the 37 frame bytes, optionally preceded by the
 * 4-byte password prefix. sealRequest and requestChecksumValid store and expect that CRC low byte
 * first, while sealReply and replyChecksumValid use high byte first. buildEnvelope and
 * envelopeCrcValid add and check a second CRC over the whole envelope.
 */
#include "link/frame.h"

#include <algorithm>

#include "common/crc16.h"

namespace vesk {

// Low byte first: 0x12345678 gives 78 56 34 12.
std::array<std::uint8_t, 4> passwordPrefix(std::uint32_t password) {
  return {static_cast<std::uint8_t>(password), static_cast<std::uint8_t>(password >> 8),
          static_cast<std::uint8_t>(password >> 16), static_cast<std::uint8_t>(password >> 24)};
}

std::uint16_t frameCrc(std::span<const std::uint8_t, kDeviceFrameSize> frame, bool withPassword,
                       std::uint32_t password) {
  if (!withPassword) return crc16Modbus(frame);
  // The 4 prefix bytes come first, then the 37 frame bytes, so the password enters the checksum
  // without being part of the frame.
  std::array<std::uint8_t, 4 + kDeviceFrameSize> buffer{};
  const auto prefix = passwordPrefix(password);
  std::copy(prefix.begin(), prefix.end(), buffer.begin());
  std::copy(frame.begin(), frame.end(), buffer.begin() + 4);
  return crc16Modbus(buffer);
}

void sealRequest(FrameArea& area, bool passwordRequired, std::uint32_t password,
                 bool connectionTest) {
  // The connection test is always sealed without the prefix, even when a password is required.
  const bool withPassword = passwordRequired && !connectionTest;
  if (withPassword) {
    const auto prefix = passwordPrefix(password);
    std::copy(prefix.begin(), prefix.end(), area.begin());
  }
  // The frame starts after the 4-byte prefix at area offset 4, so its checksum lands at 41..42.
  const std::span<const std::uint8_t, kDeviceFrameSize> frame(area.data() + kFrameAreaFrame,
                                                               kDeviceFrameSize);
  const std::uint16_t crc = frameCrc(frame, withPassword, password);
  area[kFrameAreaFrame + frame::kCrcFirst] = crcLow(crc);
  area[kFrameAreaFrame + frame::kCrcSecond] = crcHigh(crc);
}

bool requestChecksumValid(std::span<const std::uint8_t, kFrameWithCrcSize> request,
                          bool withPassword, std::uint32_t password) {
  const std::uint16_t crc = frameCrc(request.first<kDeviceFrameSize>(), withPassword, password);
  return request[frame::kCrcFirst] == crcLow(crc) && request[frame::kCrcSecond] == crcHigh(crc);
}

void sealReply(std::span<std::uint8_t, kFrameWithCrcSize> reply, bool withPassword,
               std::uint32_t password) {
  const std::span<const std::uint8_t, kDeviceFrameSize> frame(reply.data(), kDeviceFrameSize);
  const std::uint16_t crc = frameCrc(frame, withPassword, password);
  // This is the reverse of the request order: a CRC of 0xABCD is stored AB CD here, but CD AB in a
  // request.
  reply[frame::kCrcFirst] = crcHigh(crc);
  reply[frame::kCrcSecond] = crcLow(crc);
}

bool replyChecksumValid(std::span<const std::uint8_t, kFrameWithCrcSize> reply, bool withPassword,
                        std::uint32_t password) {
  const std::uint16_t crc = frameCrc(reply.first<kDeviceFrameSize>(), withPassword, password);
  return reply[frame::kCrcFirst] == crcHigh(crc) && reply[frame::kCrcSecond] == crcLow(crc);
}

Envelope buildEnvelope(std::uint8_t slaveAddress,
                       std::span<const std::uint8_t, kFrameWithCrcSize> frameAndCrc) {
  Envelope env{};
  env[0] = slaveAddress;
  env[1] = kModbusFunction;
  std::copy(frameAndCrc.begin(), frameAndCrc.end(), env.begin() + 2);
  // Covers the address, the function code and the 39 frame bytes (41 bytes), with the CRC stored
  // low byte first at 41..42.
  const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(env.data(), 41));
  env[41] = crcLow(crc);
  env[42] = crcHigh(crc);
  return env;
}

bool envelopeCrcValid(std::span<const std::uint8_t, kEnvelopeSize> envelope) {
  const std::uint16_t crc = crc16Modbus(envelope.first<41>());
  return envelope[41] == crcLow(crc) && envelope[42] == crcHigh(crc);
}

}  // namespace vesk
