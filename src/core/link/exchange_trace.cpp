/*
 * Renders link trace events as text: hex dumps of the bytes, failure reasons in the user's words,
 * and what a request addresses. TraceFileWriter turns each event into one tab-separated line,
 * timed from its origin.
 */
#include "link/exchange_trace.h"

#include <fmt/format.h>

#include "link/frame.h"

namespace vesk {

std::string hexBytes(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Each byte needs two digits plus at most one blank, so 3 per byte always suffices.
  text.reserve(bytes.size() * 3);
  for (const std::uint8_t b : bytes) {
    // Two bytes 0x0A, 0xFF come out as "0A FF", with no trailing blank.
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

const char* directionMark(TraceDirection direction) {
  switch (direction) {
    case TraceDirection::Sent:
      return ">";
    case TraceDirection::Received:
      return "<";
    case TraceDirection::Failed:
      return "!";
  }
  return "!";
}

std::string failureText(TraceFailure failure, std::uint64_t waitedMs) {
  switch (failure) {
    case TraceFailure::None:
      return {};
    case TraceFailure::NoReply:
      return fmt::format("нет ответа за {} мс", waitedMs);
    case TraceFailure::Checksum:
      return "неверная контрольная сумма";
    case TraceFailure::Refused:
      return "статус 1: устройство отказало";
    case TraceFailure::Discarded:
      return "ответ не на этот запрос: отброшен";
    case TraceFailure::PortError:
      return "ошибка порта";
    case TraceFailure::Retried:
      return "повтор запроса";
  }
  return {};
}

std::string traceLine(std::uint64_t msSinceStart, const TraceEvent& event) {
  // Failed events show the reason text and ignore their bytes; sent and received events show their
  // bytes in hex.
  const std::string detail = event.direction == TraceDirection::Failed
                                 ? failureText(event.failure, event.waitedMs)
                                 : hexBytes(event.bytes);
  return fmt::format("{}\t{}\t{}", msSinceStart, directionMark(event.direction), detail);
}

std::string requestTarget(std::span<const std::uint8_t> request) {
  // A span shorter than the five header bytes, including an empty one, describes nothing.
  if (request.size() < frame::kData) return {};
  const std::uint8_t node = request[frame::kNode];
  const unsigned p1 = request[frame::kParam1];
  const unsigned p2 = request[frame::kParam2];
  const unsigned p3 = request[frame::kParam3];
  const unsigned code = request[frame::kCode];
  if (node == 0x7F || node == 0xFF) {
    std::string text = "блок управления";
    // Param1 is the low byte: Param1 0x40 with Param2 0x00 gives "адрес 0x0040".
    if (code == 0x20) return text + fmt::format(", адрес 0x{:04X}", p1 | p2 << 8);
    if (code == 0x60) return text + fmt::format(", адрес 0x{:06X}", p1 | p2 << 8 | p3 << 16);
    if (node == 0x7F && code == 0xC0 && (p1 == 6 || p1 == 9))
      return text + fmt::format(", запись {}", p2 | p3 << 8);
    if (node == 0xFF && code > 0xC0 && code <= 0xE0 && p3 <= 3)
      return text + fmt::format(", таблица {}, смещение {}", p3, p1);
    if (node == 0xFF && code == 0xE0 && p3 == 4) return text + fmt::format(", уставка {}", p1);
    if (node == 0x7F && code == 0xE0 && p1 == 7) return text + fmt::format(", уставка {}", p3);
    return text;
  }
  // Other nodes drop the top bit: node 0x85, Param1 0x02, Param2 0x50, Param3 0 reads "модуль 5,
  // объект 0x5002.0".
  const unsigned address = node & 0x7F;
  return fmt::format("модуль {}, объект 0x{:04X}.{}", address, p1 | p2 << 8, p3);
}

void TraceFileWriter::onTraceEvent(const TraceEvent& event) {
  // An event stamped before the origin shows as 0, rather than the unsigned difference wrapping to
  // a huge number.
  const std::uint64_t ms = event.ms >= origin_ ? event.ms - origin_ : 0;
  out_ << traceLine(ms, event) << '\n' << std::flush;
}

}  // namespace vesk
