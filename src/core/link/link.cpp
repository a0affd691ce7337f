#include "link/link.h"

#include <algorithm>
#include <exception>

#include "common/message_texts.h"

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

std::uint8_t lo(std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t mid(std::uint32_t v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t hi(std::uint32_t v) { return static_cast<std::uint8_t>((v >> 16) & 0xFF); }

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
      std::string text = kLinkOpenErrorText;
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

// --- frame helpers --------------------------------------------------------------

void TSprintM::setFrame(std::uint8_t node, std::uint8_t param1, std::uint8_t param2,
                        std::uint8_t param3, std::uint8_t code) {
  std::uint8_t* f = frameBytes();
  f[frame::kNode] = node;
  f[frame::kParam1] = param1;
  f[frame::kParam2] = param2;
  f[frame::kParam3] = param3;
  f[frame::kCode] = code;
}

// Param2 and Param3 keep what the previous exchange left, as the device
// expects of its transfer commands.
void TSprintM::setFrameHeader(std::uint8_t node, std::uint8_t param1, std::uint8_t code) {
  std::uint8_t* f = frameBytes();
  f[frame::kNode] = node;
  f[frame::kParam1] = param1;
  f[frame::kCode] = code;
}

void TSprintM::setData(std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min(bytes.size(), kFrameDataSize);
  std::copy_n(bytes.begin(), n, frameBytes() + frame::kData);
}

void TSprintM::zeroData() { std::fill_n(frameBytes() + frame::kData, kFrameDataSize, 0); }

std::span<const std::uint8_t> TSprintM::replyData() const {
  return {FrameArea.data() + kFrameAreaFrame + frame::kData, kFrameDataSize};
}

bool TSprintM::replyRefused() const {
  return FrameArea[kFrameAreaFrame + frame::kCode] == frame::kStatusRefused;
}

ResultCode TSprintM::sendFrame(RequestKind kind, bool connectionTest) {
  sealRequest(FrameArea, PasswordRequired == 1, Password, connectionTest);
  Events.processEvents();
  connectionTest_ = connectionTest;
  kind_ = kind;
  const ResultCode result = Exchange();
  connectionTest_ = false;
  kind_ = RequestKind::Command;
  Events.processEvents();
  return result;
}

ResultCode TSprintM::sendChecked(RequestKind kind) {
  if (sendFrame(kind) != kSuccess || replyRefused()) return kFailure;
  return kSuccess;
}

bool TSprintM::cancelRequested() {
  if (Cancel == nullptr || !Cancel->requested()) return false;
  Cancelled = true;
  return true;
}

bool TSprintM::acquire(const char* command) {
  if (Busy != 0) return false;
  Busy = 1;
  command_ = command;
  Cancelled = false;
  return true;
}

void TSprintM::release(bool resetProgress) {
  Busy = 0;
  if (resetProgress && Progress != nullptr) Progress->setPosition(0);
}

void TSprintM::progressStart(int maximum) {
  if (Progress == nullptr) return;
  Progress->setMaximum(maximum);
  Progress->setPosition(0);
}

void TSprintM::progressStep() {
  if (Progress != nullptr) Progress->setPosition(Progress->position() + 1);
}

ResultCode TSprintM::readSingle(const char* command, RequestKind kind, std::uint8_t param3,
                                FrameData& destination) {
  if (Connected == 0 || !acquire(command)) return kFailure;
  setFrame(0xFF, 0x00, 0x00, param3, 0xE0);
  const ResultCode result = sendChecked(kind);
  if (result == kSuccess) std::copy_n(replyData().begin(), kFrameDataSize, destination.begin());
  release(false);
  return result;
}

// --- images -----------------------------------------------------------------------

ResultCode TSprintM::ReadConfigImage() {
  return readPieces(Memory::Configuration, 0, kConfigImageBytes / kFrameDataSize,
                    static_cast<int>(kConfigImageBytes / kFrameDataSize) - 1);
}

ResultCode TSprintM::WriteConfigImage(std::uint16_t length) {
  if (Connected == 0) return kFailure;
  // One piece more than the whole pieces in length: the last may be partial.
  const std::size_t pieces = length / kFrameDataSize + 1;
  constexpr std::size_t kMaxPieces = 1024;
  // Every piece that will be sent must lie inside the caller's image.
  if (pieces < kMaxPieces && Image.size() < pieces * kFrameDataSize) return kFailure;
  if (!acquire("WriteConfigImage")) return kFailure;

  setFrameHeader(0x7F, 0x01, 0xC0);
  if (sendChecked() != kSuccess || pieces >= kMaxPieces) {
    release(true);
    return kFailure;
  }
  progressStart(static_cast<int>(pieces) - 1);
  for (std::size_t i = 0; i < pieces; ++i) {
    const auto address = static_cast<std::uint32_t>(i * kFrameDataSize);
    setFrameHeader(0x7F, lo(address), 0x20);
    frameBytes()[frame::kParam2] = mid(address);
    setData(Image.subspan(address, kFrameDataSize));
    progressStep();
    if (sendChecked() != kSuccess) {
      release(true);
      return kFailure;
    }
  }
  release(true);
  return kSuccess;
}

ResultCode TSprintM::ReadLogicImage() {
  return readPieces(Memory::Logic, 0, kLogicImageBytes / kFrameDataSize,
                    static_cast<int>(kLogicImageBytes / kFrameDataSize));
}

ResultCode TSprintM::WriteLogicImage(std::uint32_t length) {
  if (Connected == 0) return kFailure;
  // Counted in full width: a 16-bit count would wrap for huge lengths and
  // send almost nothing while reporting success.
  const std::uint64_t pieces = static_cast<std::uint64_t>(length) / kFrameDataSize + 1;
  constexpr std::uint64_t kMaxPieces = 4096;
  if (pieces < kMaxPieces && Image.size() < pieces * kFrameDataSize) return kFailure;
  if (!acquire("WriteLogicImage")) return kFailure;

  setFrameHeader(0x7F, 0x02, 0xC0);
  if (sendChecked() != kSuccess || pieces >= kMaxPieces) {
    release(true);
    return kFailure;
  }
  progressStart(static_cast<int>(pieces) - 1);
  for (std::uint64_t i = 0; i < pieces; ++i) {
    const auto address = static_cast<std::uint32_t>(i * kFrameDataSize);
    setFrame(0x7F, lo(address), mid(address), hi(address), 0x60);
    setData(Image.subspan(address, kFrameDataSize));
    progressStep();
    if (sendChecked() != kSuccess) {
      release(true);
      return kFailure;
    }
  }
  setFrameHeader(0x7F, 0x03, 0xC0);
  std::fill_n(frameBytes() + frame::kData, 3, 0);
  const ResultCode result = sendChecked();
  release(true);
  return result;
}

ResultCode TSprintM::ReadNodeTable(std::uint8_t table, std::span<std::uint8_t> destination,
                                   std::uint8_t count) {
  if (Connected == 0 || destination.size() < count || !acquire("ReadNodeTable")) return kFailure;
  const std::size_t full = count / kFrameDataSize;
  const std::size_t rest = count % kFrameDataSize;
  progressStart(static_cast<int>(full + (rest > 0 ? 1 : 0)));
  for (std::size_t k = 0; k <= full; ++k) {
    const std::size_t length = k < full ? kFrameDataSize : rest;
    if (length == 0) break;
    if (cancelRequested()) {
      release(true);
      return kFailure;
    }
    const std::size_t offset = k * kFrameDataSize;
    setFrame(0xFF, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(length), table,
             static_cast<std::uint8_t>(0xC0 + length));
    progressStep();
    if (sendChecked(RequestKind::NodeTable) != kSuccess) {
      release(true);
      return kFailure;
    }
    std::copy_n(replyData().begin(), length,
                destination.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  release(true);
  return kSuccess;
}

// --- single frames ----------------------------------------------------------------

ResultCode TSprintM::ReadUnitSetting(std::uint8_t number, FrameData& destination) {
  if (Connected == 0 || !acquire("ReadUnitSetting")) return kFailure;
  setFrame(0xFF, number, 0x00, 0x04, 0xE0);
  const ResultCode result = sendChecked(RequestKind::Setting);
  if (result == kSuccess) std::copy_n(replyData().begin(), kFrameDataSize, destination.begin());
  release(false);
  return result;
}

ResultCode TSprintM::WriteUnitSetting(std::uint8_t number, const FrameData& source) {
  if (Connected == 0 || !acquire("WriteUnitSetting")) return kFailure;
  setFrame(0x7F, 0x07, 0x00, number, 0xE0);
  setData(source);
  const ResultCode result = sendChecked();
  release(false);
  return result;
}

ResultCode TSprintM::ReadNodeObject(std::uint8_t address, std::uint16_t index,
                                    std::uint8_t subindex, std::uint8_t count,
                                    FrameData& destination) {
  if (address == 0 || Connected == 0 || !acquire("ReadNodeObject")) return kFailure;
  setFrame(static_cast<std::uint8_t>(address + 0x80), lo(index), mid(index), subindex, count);
  // The module's answer is handed over whatever its status says; the caller
  // decides what a refusal means for it.
  const ResultCode result = sendFrame(RequestKind::Command);
  if (result == kSuccess) std::copy_n(replyData().begin(), kFrameDataSize, destination.begin());
  release(false);
  return result;
}

ResultCode TSprintM::WriteNodeObject(std::uint8_t address, std::uint16_t index,
                                     std::uint8_t subindex, std::uint8_t count,
                                     const FrameData& source) {
  if (address == 0 || Connected == 0 || !acquire("WriteNodeObject")) return kFailure;
  setFrame(address, lo(index), mid(index), subindex, count);
  setData(source);
  const ResultCode result = sendChecked();
  release(false);
  return result;
}

ResultCode TSprintM::ReadClock(FrameData& destination) {
  return readSingle("ReadClock", RequestKind::Clock, 0x05, destination);
}

ResultCode TSprintM::WriteClock(const FrameData& source) {
  if (Connected == 0 || !acquire("WriteClock")) return kFailure;
  setFrame(0x7F, 0x08, 0x00, 0x00, 0xE0);
  setData(source);
  const ResultCode result = sendChecked();
  release(false);
  return result;
}

ResultCode TSprintM::ReadEventJournalDates(FrameData& destination) {
  return readSingle("ReadEventJournalDates", RequestKind::JournalHeader, 0x06, destination);
}

ResultCode TSprintM::ReadEventJournalCounts(FrameData& destination) {
  return readSingle("ReadEventJournalCounts", RequestKind::JournalHeader, 0x07, destination);
}

ResultCode TSprintM::ReadFaultJournalDates(FrameData& destination) {
  return readSingle("ReadFaultJournalDates", RequestKind::JournalHeader, 0x08, destination);
}

ResultCode TSprintM::ReadFaultJournalCounts(FrameData& destination) {
  return readSingle("ReadFaultJournalCounts", RequestKind::JournalHeader, 0x09, destination);
}

ResultCode TSprintM::ReadPanelState(FrameData& destination) {
  return readSingle("ReadPanelState", RequestKind::Command, 0x0A, destination);
}

ResultCode TSprintM::readRecords(std::uint8_t command, std::size_t recordCount,
                                 std::size_t recordBytes, std::span<std::uint8_t> destination) {
  if (Connected == 0 || destination.size() < recordCount * recordBytes ||
      !acquire(command == 0x06 ? "ReadEventRecords" : "ReadFaultRecords"))
    return kFailure;
  progressStart(static_cast<int>(recordCount));
  for (std::size_t i = 0; i < recordCount; ++i) {
    if (cancelRequested()) {
      release(true);
      return kFailure;
    }
    setFrame(0x7F, command, lo(static_cast<std::uint32_t>(i)), mid(static_cast<std::uint32_t>(i)),
             0xC0);
    zeroData();
    progressStep();
    if (sendChecked(command == 0x06 ? RequestKind::EventRecord : RequestKind::FaultRecord) !=
        kSuccess) {
      release(true);
      return kFailure;
    }
    std::copy_n(replyData().begin(), recordBytes,
                destination.begin() + static_cast<std::ptrdiff_t>(i * recordBytes));
  }
  release(true);
  return kSuccess;
}

ResultCode TSprintM::ReadEventRecords(std::span<std::uint8_t> destination) {
  return readRecords(0x06, kEventRecordCount, kEventRecordBytes, destination);
}

ResultCode TSprintM::ReadFaultRecords(std::span<std::uint8_t> destination) {
  return readRecords(0x09, kFaultRecordCount, kFaultRecordBytes, destination);
}

ResultCode TSprintM::ReadPasswordRequired(std::uint8_t& destination) {
  if (Connected == 0 || !acquire("ReadPasswordRequired")) return kFailure;
  // Connecting anew finds out anew how the unit seals its USB replies,
  // whether it sends headers back and how quickly it answers.
  UsbReplySeal = {};
  RepliesEchoHeader = false;
  ReplyWaits.reset();
  setFrame(0xFF, 0x00, 0x00, 0x0B, 0xE0);
  const ResultCode result = sendFrame(RequestKind::ConnectionTest, /*connectionTest=*/true);
  if (result == kSuccess) {
    destination = replyData()[0];
    static constexpr std::array<std::uint8_t, 4> kTestHeader{0xFF, 0x00, 0x00, 0x0B};
    RepliesEchoHeader =
        std::equal(kTestHeader.begin(), kTestHeader.end(), FrameArea.begin() + kFrameAreaFrame);
    if (LinkMode == kLinkUsb)
      UsbReplySeal = detectReplySeal(std::span<const std::uint8_t, kFrameWithCrcSize>(
          FrameArea.data() + kFrameAreaFrame, kFrameWithCrcSize));
  }
  release(false);
  return result;
}

ResultCode TSprintM::ResetIndication() {
  if (Connected == 0 || !acquire("ResetIndication")) return kFailure;
  setFrame(0x7F, 0x05, 0x00, 0x00, 0xE0);
  zeroData();
  const ResultCode result = sendFrame(RequestKind::Command);
  release(false);
  return result;
}

ResultCode TSprintM::WriteDesignFileSize(std::uint32_t value) {
  if (Connected == 0 || !acquire("WriteDesignFileSize")) return kFailure;
  setFrameHeader(0x7F, 0x01, 0xC0);
  if (sendChecked() != kSuccess) {
    release(true);
    return kFailure;
  }
  setFrame(0x7F, 0x00, 0x00, 0x03, 0x84);
  zeroData();
  std::uint8_t* data = frameBytes() + frame::kData;
  data[0] = lo(value);
  data[1] = mid(value);
  data[2] = hi(value);
  const ResultCode result = sendChecked();
  release(true);
  return result;
}

std::uint32_t TSprintM::ReadDesignFileSize() {
  if (Connected == 0 || !acquire("ReadDesignFileSize")) return 0;
  setFrame(0xFF, 0x00, 0x00, 0x03, 0x84);
  std::uint32_t value = 0;
  if (sendChecked() == kSuccess) {
    const auto data = replyData();
    value = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
            (static_cast<std::uint32_t>(data[2]) << 16);
  }
  release(true);
  return value;
}

// --- partial image reads -----------------------------------------------------------

ResultCode TSprintM::ReadConfigImagePieces(std::uint32_t first, std::uint32_t count) {
  return readPieces(Memory::Configuration, first, count, static_cast<int>(count));
}

ResultCode TSprintM::ReadLogicImagePieces(std::uint32_t first, std::uint32_t count) {
  return readPieces(Memory::Logic, first, count, static_cast<int>(count));
}

ResultCode TSprintM::readPieces(Memory memory, std::uint32_t first, std::uint32_t count,
                                int progressMaximum) {
  const std::size_t bytes = memory == Memory::Configuration ? kConfigImageBytes : kLogicImageBytes;
  const std::uint32_t pieces = static_cast<std::uint32_t>(bytes / kFrameDataSize);
  if (Connected == 0 || Image.size() < bytes || first > pieces || count > pieces - first ||
      !acquire(memory == Memory::Configuration ? "ReadConfigImage" : "ReadLogicImage"))
    return kFailure;
  progressStart(progressMaximum);
  for (std::uint32_t i = first; i < first + count; ++i) {
    const std::uint32_t address = i * kFrameDataSize;
    if (cancelRequested()) {
      release(true);
      return kFailure;
    }
    if (memory == Memory::Configuration) {
      setFrameHeader(0xFF, lo(address), 0x20);
      frameBytes()[frame::kParam2] = mid(address);
    } else {
      setFrame(0xFF, lo(address), mid(address), hi(address), 0x60);
    }
    progressStep();
    if (sendChecked(memory == Memory::Configuration ? RequestKind::ConfigPiece
                                                    : RequestKind::LogicPiece) != kSuccess) {
      release(true);
      return kFailure;
    }
    std::copy_n(replyData().begin(), kFrameDataSize, Image.begin() + address);
  }
  release(true);
  return kSuccess;
}

}  // namespace vesk
