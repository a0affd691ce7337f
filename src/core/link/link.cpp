// The exchange of TSprintM: opening the port for each exchange, sending one
// request, judging the replies, retrying once. The device commands that use
// it are in device_commands.cpp.
#include "link/link.h"

#include <algorithm>
#include <exception>

namespace vesk {

namespace {

constexpr std::size_t kDriverQueueBytes = 4096;

struct LineRow {
  std::uint32_t baud;
  std::uint32_t perByteMs;   // read interval, read and write multipliers
  std::uint32_t constantMs;  // read and write constants
};

// Index 0 keeps its long time-outs (500/1000 ms): the slowest line was set up
// by hand, not scaled like the others.
constexpr std::array<LineRow, 6> kLineTable{{
    {4800, 500, 1000},
    {9600, 6, 500},
    {19200, 3, 500},
    {38400, 2, 500},
    {57600, 3, 500},
    {115200, 1, 500},
}};
constexpr std::size_t kUsbLineRow = 5;
constexpr std::array<Parity, 3> kParityTable{Parity::None, Parity::Even, Parity::Odd};
constexpr std::array<StopBits, 2> kStopBitsTable{StopBits::One, StopBits::Two};

bool inRange(std::int32_t index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

bool writeDone(const IoResult& result, std::size_t expected) {
  return (result.status == IoStatus::Ok && result.count == expected) ||
         result.status == IoStatus::Pending;
}

}  // namespace

std::string portNameFromConnectionString(const std::string& connectionString) {
  const auto close = connectionString.find(')');
  if (close == std::string::npos || close < 1) return {};
  return connectionString.substr(1, close - 1);
}

std::optional<LineSettings> lineSettingsFor(std::int32_t linkMode, std::int32_t baudIndex,
                                            std::int32_t parityIndex, std::int32_t stopBitsIndex) {
  LineSettings settings;  // 8 data bits, binary, parity check on, no flow control
  if (linkMode == kLinkUsb) {
    settings.baudRate = kLineTable[kUsbLineRow].baud;
    settings.parity = Parity::None;
    settings.stopBits = StopBits::One;
    return settings;
  }
  if (linkMode != kLinkRs485) return std::nullopt;
  if (!inRange(baudIndex, kLineTable.size()) || !inRange(parityIndex, kParityTable.size()) ||
      !inRange(stopBitsIndex, kStopBitsTable.size()))
    return std::nullopt;
  settings.baudRate = kLineTable[static_cast<std::size_t>(baudIndex)].baud;
  settings.parity = kParityTable[static_cast<std::size_t>(parityIndex)];
  settings.stopBits = kStopBitsTable[static_cast<std::size_t>(stopBitsIndex)];
  return settings;
}

std::optional<PortTimeouts> timeoutsFor(std::int32_t linkMode, std::int32_t baudIndex) {
  PortTimeouts t;
  if (linkMode == kLinkUsb) {
    // Return at once with what is queued, else wait about 2 ms for a byte:
    // the exchange polls until the reply is complete or the deadline passes.
    t.readInterval = PortTimeouts::kWaitForever;
    t.readTotalMultiplier = PortTimeouts::kWaitForever;
    t.readTotalConstant = 2;
    return t;
  }
  if (linkMode != kLinkRs485 || !inRange(baudIndex, kLineTable.size())) return std::nullopt;
  const LineRow& row = kLineTable[static_cast<std::size_t>(baudIndex)];
  t.readInterval = row.perByteMs;
  t.readTotalMultiplier = row.perByteMs;
  t.writeTotalMultiplier = row.perByteMs;
  t.readTotalConstant = row.constantMs;
  t.writeTotalConstant = row.constantMs;
  return t;
}

TSprintM::TSprintM(SerialPort& port, MillisecondClock& clock, EventPump& events)
    : Port(port), Clock(clock), Events(events) {}

TSprintM::~TSprintM() {
  if (PortHandle != nullptr) closePort();
}

void TSprintM::closePort() {
  Port.close();
  PortHandle = nullptr;
}

// --- the port -----------------------------------------------------------------

ResultCode TSprintM::OpenPort() {
  const std::string name = portNameFromConnectionString(PortName);
  bool opened = false;
  bool threw = false;
  try {
    opened = Port.open(name);
  } catch (const std::exception&) {
    threw = true;
  }
  LastPortOpenError = opened ? PortOpenError::None : Port.lastOpenError();
  if (threw && LastPortOpenError == PortOpenError::None) LastPortOpenError = PortOpenError::Other;
  if (!opened) {
    PortHandle = nullptr;
    // A port that is missing, taken or forbidden is something the user can
    // mend, so the notice says how; any other refusal stays the exchange's
    // silent failure unless the port raised an error.
    const bool userCanMend = LastPortOpenError == PortOpenError::NoPermission ||
                             LastPortOpenError == PortOpenError::Busy ||
                             LastPortOpenError == PortOpenError::Absent;
    if ((threw || userCanMend) && Notices != nullptr && !openNoticeShown_) {
      openNoticeShown_ = true;
      std::string text = "Ошибка соединения с устройством";
      if (userCanMend) text += "\n" + lastPortOpenErrorText();
      Notices->show("Ошибка", text, MessageIcon::Error);
    }
    return kFailure;
  }
  PortHandle = &Port;

  const auto settings = lineSettingsFor(LinkMode, BaudIndex, ParityIndex, StopBitsIndex);
  const auto timeouts = timeoutsFor(LinkMode, BaudIndex);
  if (!settings || !timeouts) {
    closePort();
    return kFailure;
  }
  Line = *settings;
  if (!Port.applySettings(Line)) {
    closePort();
    return kFailure;
  }
  Timeouts = *timeouts;
  if (!Port.applyTimeouts(Timeouts) || !Port.setQueueSizes(kDriverQueueBytes, kDriverQueueBytes) ||
      !Port.purge(false) || !Port.clearErrors(Status)) {
    closePort();
    return kFailure;
  }
  return kSuccess;
}

ResultCode TSprintM::ExchangeUsb() { return exchangeOnce(false); }

ResultCode TSprintM::ExchangeRs485() { return exchangeOnce(true); }

void TSprintM::traceEvent(TraceDirection direction, std::span<const std::uint8_t> bytes,
                          TraceFailure failure, std::uint64_t waitedMs) {
  TraceEvent event;
  event.ms = Clock.nowMs();
  event.direction = direction;
  event.bytes = bytes;
  event.failure = failure;
  event.waitedMs = waitedMs;
  event.command = command_;
  event.request =
      std::span<const std::uint8_t>(FrameArea.data() + kFrameAreaFrame, kFrameWithCrcSize);
  Trace->onTraceEvent(event);
}

bool TSprintM::headerMatches(std::span<const std::uint8_t, kFrameWithCrcSize> reply) const {
  // The connection test is what finds out whether headers come back.
  if (!RepliesEchoHeader || connectionTest_) return true;
  return std::equal(reply.begin(), reply.begin() + frame::kCode,
                    FrameArea.begin() + kFrameAreaFrame);
}

TSprintM::Verdict TSprintM::judgeUsb(std::span<const std::uint8_t, kFrameWithCrcSize> reply) const {
  // A unit that sealed its connection test seals every reply: one that
  // does not match was changed on the way and is retried like an RS-485
  // reply with a bad checksum.
  if (!connectionTest_ && !replySealValid(reply, UsbReplySeal, PasswordRequired == 1, Password))
    return Verdict::Checksum;
  return headerMatches(reply) ? Verdict::Take : Verdict::Discard;
}

TSprintM::Verdict TSprintM::judgeRs485(
    std::span<const std::uint8_t, kEnvelopeSize> envelope) const {
  if (!envelopeCrcValid(envelope)) return Verdict::Checksum;
  // Several units may share the line: a sound reply from another address
  // (a late answer to an earlier request to it) is not this one's answer.
  if (envelope[0] != static_cast<std::uint8_t>(ModbusAddress & 0xFF) ||
      envelope[1] != kModbusFunction)
    return Verdict::Discard;
  const std::span<const std::uint8_t, kFrameWithCrcSize> reply(envelope.data() + 2,
                                                               kFrameWithCrcSize);
  const bool withPassword = PasswordRequired == 1 && !connectionTest_;
  if (!replyChecksumValid(reply, withPassword, Password)) return Verdict::Checksum;
  if (!headerMatches(reply)) return Verdict::Discard;
  return reply[frame::kCode] == frame::kStatusRefused ? Verdict::Refused : Verdict::Take;
}

ResultCode TSprintM::exchangeOnce(bool rs485) {
  const auto fail = [this](TraceFailure why, std::uint64_t waited = 0) {
    lastFailure_ = why;
    if (Trace != nullptr) traceEvent(TraceDirection::Failed, {}, why, waited);
    return kFailure;
  };
  if (OpenPort() != kSuccess) return fail(TraceFailure::PortError);
  Events.processEvents();
  if (!Port.purge(true)) {
    closePort();
    if (Progress != nullptr) Progress->setPosition(0);
    return fail(TraceFailure::PortError);
  }
  Events.processEvents();
  if (rs485) Events.processEvents();

  const std::span<const std::uint8_t, kFrameWithCrcSize> frameAndCrc(
      FrameArea.data() + kFrameAreaFrame, kFrameWithCrcSize);
  Envelope envelope{};
  std::span<const std::uint8_t> request = frameAndCrc;
  if (rs485) {
    envelope = buildEnvelope(static_cast<std::uint8_t>(ModbusAddress & 0xFF), frameAndCrc);
    request = envelope;
  }
  const std::size_t replySize = rs485 ? kEnvelopeSize : kFrameWithCrcSize;
  const std::uint64_t lineMs = lineTimeMs(request.size() + replySize, Line);
  const std::uint64_t wait = retrying_ ? kFullReplyWaitMs : ReplyWaits.firstWaitMs(kind_, lineMs);
  lastWaitMs_ = wait;
  if (rs485 && wait < kFullReplyWaitMs) {
    // The RS-485 read time-outs let one read block for half a second or
    // more; a short wait polls instead, as the USB line always does.
    PortTimeouts polling = Timeouts;
    polling.readInterval = PortTimeouts::kWaitForever;
    polling.readTotalMultiplier = PortTimeouts::kWaitForever;
    polling.readTotalConstant = 2;
    Port.applyTimeouts(polling);
  }

  if (Trace != nullptr) traceEvent(TraceDirection::Sent, request);
  if (!writeDone(Port.write(request), request.size())) {
    closePort();
    return fail(TraceFailure::PortError);
  }

  // Whole replies are judged as they come; one that answers something else
  // is dropped and the wait goes on until the deadline.
  std::array<std::uint8_t, kEnvelopeSize> buffer{};
  std::size_t got = 0;
  const std::uint64_t sentAt = Clock.nowMs();
  const std::uint64_t deadline = sentAt + wait;
  while (Clock.nowMs() <= deadline) {
    const IoResult r = Port.read(std::span<std::uint8_t>(buffer.data() + got, replySize - got));
    if (r.status == IoStatus::Error) {
      closePort();
      return fail(TraceFailure::PortError);
    }
    got += std::min(r.count, replySize - got);
    if (got < replySize) continue;
    const std::span<const std::uint8_t> received(buffer.data(), replySize);
    if (Trace != nullptr) traceEvent(TraceDirection::Received, received);
    got = 0;
    // Over USB a reply that is complete only after the deadline still
    // counts as late.
    if (!rs485 && Clock.nowMs() >= deadline) break;
    const Verdict verdict =
        rs485
            ? judgeRs485(std::span<const std::uint8_t, kEnvelopeSize>(buffer.data(), kEnvelopeSize))
            : judgeUsb(std::span<const std::uint8_t, kFrameWithCrcSize>(buffer.data(),
                                                                        kFrameWithCrcSize));
    if (verdict == Verdict::Discard) {
      if (Trace != nullptr) traceEvent(TraceDirection::Failed, {}, TraceFailure::Discarded);
      continue;
    }
    if (verdict != Verdict::Take) {
      Port.purge(true);
      closePort();
      return fail(verdict == Verdict::Refused ? TraceFailure::Refused : TraceFailure::Checksum);
    }
    const std::uint64_t took = Clock.nowMs() - sentAt;
    ReplyWaits.observe(kind_, took > lineMs ? took - lineMs : 0);
    const std::uint8_t* reply = buffer.data() + (rs485 ? 2 : 0);
    if (rs485) {
      const bool withPassword = PasswordRequired == 1 && !connectionTest_;
      const std::array<std::uint8_t, 4> prefix =
          withPassword ? passwordPrefix(Password) : std::array<std::uint8_t, 4>{};
      std::copy(prefix.begin(), prefix.end(), FrameArea.begin());
    }
    std::copy_n(reply, kFrameWithCrcSize, FrameArea.begin() + kFrameAreaFrame);
    if (drainMs_ > 0) drainLateReplies(rs485);
    Port.purge(true);
    closePort();
    return kSuccess;
  }
  if (got > 0 && Trace != nullptr)
    traceEvent(TraceDirection::Received, std::span<const std::uint8_t>(buffer.data(), got));
  Port.purge(true);
  closePort();
  return fail(TraceFailure::NoReply, wait);
}

void TSprintM::drainLateReplies(bool rs485) {
  if (rs485) {
    PortTimeouts polling = Timeouts;
    polling.readInterval = PortTimeouts::kWaitForever;
    polling.readTotalMultiplier = PortTimeouts::kWaitForever;
    polling.readTotalConstant = 2;
    Port.applyTimeouts(polling);
  }
  std::array<std::uint8_t, 64> sink{};
  bool heard = false;
  const std::uint64_t until = Clock.nowMs() + drainMs_;
  while (Clock.nowMs() < until) {
    const IoResult r = Port.read(sink);
    if (r.status == IoStatus::Error) break;
    if (r.count == 0) continue;
    heard = true;
    if (Trace != nullptr)
      traceEvent(TraceDirection::Received,
                 std::span<const std::uint8_t>(sink.data(), std::min(r.count, sink.size())));
  }
  if (heard && Trace != nullptr) traceEvent(TraceDirection::Failed, {}, TraceFailure::Discarded);
}

ResultCode TSprintM::Exchange() {
  openNoticeShown_ = false;
  retrying_ = false;
  drainMs_ = 0;
  auto once = [this] { return exchangeOnce(LinkMode == kLinkRs485); };
  if (once() == kSuccess) return kSuccess;
  if (Trace != nullptr) traceEvent(TraceDirection::Failed, {}, TraceFailure::Retried);
  // A unit that does not send the header back gives no way to tell a late
  // answer to the first try from the answer to the retry: the one taken
  // may be the late one, and the retry's own would then meet the next
  // request. It would come about the first try's wait after the one taken,
  // so the line is listened to that long and what comes is dropped.
  if (lastFailure_ == TraceFailure::NoReply && !RepliesEchoHeader && !connectionTest_ &&
      lastWaitMs_ < kFullReplyWaitMs)
    drainMs_ = lastWaitMs_ + kLearntMarginFloorMs;
  // FrameArea still holds the request: the second attempt sends the same
  // bytes, and waits the full time whatever the first one waited.
  retrying_ = true;
  const ResultCode result = once();
  retrying_ = false;
  drainMs_ = 0;
  return result;
}

ResultCode TSprintM::ProbeUnit(std::uint8_t& passwordRequired) {
  setFrame(0xFF, 0x00, 0x00, 0x0B, 0xE0);
  zeroData();
  sealRequest(FrameArea, false, Password, /*connectionTest=*/true);
  openNoticeShown_ = false;
  command_ = "ReadPasswordRequired";
  kind_ = RequestKind::Probe;
  connectionTest_ = true;
  retrying_ = false;
  const ResultCode result = exchangeOnce(/*rs485=*/true);
  connectionTest_ = false;
  kind_ = RequestKind::Command;
  if (result == kSuccess) passwordRequired = replyData()[0];
  return result;
}

}  // namespace vesk
