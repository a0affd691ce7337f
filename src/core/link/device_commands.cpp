// The device command set of TSprintM: each command builds its frames, takes
// Busy, sends them through the exchange (link.cpp) and copies what the
// replies carry.
#include <algorithm>

#include "link/link.h"

namespace vesk {

namespace {

// Split a value into its bytes 0, 1 and 2, low byte first: 0x012345 gives 0x45, 0x23 and 0x01.
std::uint8_t lo(std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t mid(std::uint32_t v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t hi(std::uint32_t v) { return static_cast<std::uint8_t>((v >> 16) & 0xFF); }

}  // namespace

// --- frame helpers --------------------------------------------------------------

void TSprintM::setFrame(std::uint8_t node, std::uint8_t param1, std::uint8_t param2,
                        std::uint8_t param3, std::uint8_t code) {
  // Only the five header bytes are written. The data bytes keep their previous contents, so a
  // command that needs a defined data area calls zeroData or setData as well.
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
  // At most kFrameDataSize bytes are copied. A shorter span leaves the tail of the data area as it
  // was.
  const std::size_t n = std::min(bytes.size(), kFrameDataSize);
  std::copy_n(bytes.begin(), n, frameBytes() + frame::kData);
}

void TSprintM::zeroData() { std::fill_n(frameBytes() + frame::kData, kFrameDataSize, 0); }

std::span<const std::uint8_t> TSprintM::replyData() const {
  // Reads the data bytes of the frame held in FrameArea at kFrameAreaFrame. This means the reply
  // only after an exchange and before the frame is rebuilt.
  return {FrameArea.data() + kFrameAreaFrame + frame::kData, kFrameDataSize};
}

bool TSprintM::replyRefused() const {
  return FrameArea[kFrameAreaFrame + frame::kCode] == frame::kStatusRefused;
}

ResultCode TSprintM::sendFrame(RequestKind kind, bool connectionTest) {
  // The seal is applied here, after the caller has set every frame byte, so commands must finish
  // building the frame before they call sendFrame.
  sealRequest(FrameArea, PasswordRequired == 1, Password, connectionTest);
  Events.processEvents();
  connectionTest_ = connectionTest;
  kind_ = kind;
  // connectionTest_ and kind_ describe this one exchange only. They are reset straight afterwards,
  // so the next command starts as a plain Command.
  const ResultCode result = Exchange();
  connectionTest_ = false;
  kind_ = RequestKind::Command;
  Events.processEvents();
  return result;
}

ResultCode TSprintM::sendChecked(RequestKind kind) {
  // A failed exchange and a refused status both return kFailure, so callers cannot tell them
  // apart.
  if (sendFrame(kind) != kSuccess || replyRefused()) return kFailure;
  return kSuccess;
}

bool TSprintM::cancelRequested() {
  // With no CancelRequest attached, nothing can cancel. The request is left set, since its owner
  // clears it. Cancelled lets the caller tell a cancel from a line failure.
  if (Cancel == nullptr || !Cancel->requested()) return false;
  Cancelled = true;
  return true;
}

bool TSprintM::acquire(const char* command) {
  // Busy is a plain flag, not a lock. A command started while another is running fails at once
  // instead of waiting.
  if (Busy != 0) return false;
  Busy = 1;
  command_ = command;
  Cancelled = false;
  return true;
}

void TSprintM::release(bool resetProgress) {
  Busy = 0;
  // Multi-frame commands pass true, so their progress returns to zero. Single-frame commands pass
  // false and leave the bar as it was.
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
  // Every single-frame read sends node 0xFF with code 0xE0, and param3 selects the item: 0x05
  // clock, 0x06–0x09 journal headers, 0x0A panel state. destination is written only on success.
  if (Connected == 0 || !acquire(command)) return kFailure;
  setFrame(0xFF, 0x00, 0x00, param3, 0xE0);
  const ResultCode result = sendChecked(kind);
  if (result == kSuccess) std::copy_n(replyData().begin(), kFrameDataSize, destination.begin());
  release(false);
  return result;
}

// --- images -----------------------------------------------------------------------

ResultCode TSprintM::ReadConfigImage() {
  // The count is the whole image, but the progress maximum is one less than that count.
  // ReadLogicImage uses the full count.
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

  // Param1 0x01 with code 0xC0 opens the configuration write before any piece is sent.
  setFrameHeader(0x7F, 0x01, 0xC0);
  if (sendChecked() != kSuccess || pieces >= kMaxPieces) {
    release(true);
    return kFailure;
  }
  progressStart(static_cast<int>(pieces) - 1);
  for (std::size_t i = 0; i < pieces; ++i) {
    const auto address = static_cast<std::uint32_t>(i * kFrameDataSize);
    // The piece address goes into Param1 (low byte) and Param2 (middle byte). setFrameHeader
    // leaves Param3 alone, so configuration pieces carry 16 address bits.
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

  // Param1 0x02 opens the logic write. The pieces use code 0x60 with a 24-bit address across
  // Param1 to Param3, and a closing frame with Param1 0x03 ends the write.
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
  // The result of the closing frame is the result of the whole command.
  const ResultCode result = sendChecked();
  release(true);
  return result;
}

ResultCode TSprintM::ReadNodeTable(std::uint8_t table, std::span<std::uint8_t> destination,
                                   std::uint8_t count) {
  if (Connected == 0 || destination.size() < count || !acquire("ReadNodeTable")) return kFailure;
  // A count of up to 255 is split into full pieces and a tail. The loop runs full+1 times, and the
  // last round breaks at once when rest is 0. Two whole pieces send two frames; two pieces plus 5
  // bytes send three, the last of length 5.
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
    // The offset fits in Param1 because count is at most 255. The length goes both into Param2 and
    // into the code as 0xC0+length, and the table number into Param3.
    setFrame(0xFF, static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(length), table,
             static_cast<std::uint8_t>(0xC0 + length));
    progressStep();
    if (sendChecked(RequestKind::NodeTable) != kSuccess) {
      release(true);
      return kFailure;
    }
    // Only length bytes of each reply are kept, placed at the same offset in destination.
    std::copy_n(replyData().begin(), length,
                destination.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  release(true);
  return kSuccess;
}

// --- single frames ----------------------------------------------------------------

ResultCode TSprintM::ReadUnitSetting(std::uint8_t number, FrameData& destination) {
  if (Connected == 0 || !acquire("ReadUnitSetting")) return kFailure;
  // The setting number goes into Param1, with Param3 0x04.
  setFrame(0xFF, number, 0x00, 0x04, 0xE0);
  const ResultCode result = sendChecked(RequestKind::Setting);
  if (result == kSuccess) std::copy_n(replyData().begin(), kFrameDataSize, destination.begin());
  release(false);
  return result;
}

ResultCode TSprintM::WriteUnitSetting(std::uint8_t number, const FrameData& source) {
  if (Connected == 0 || !acquire("WriteUnitSetting")) return kFailure;
  // A setting write carries the number in Param3 and 0x07 in Param1, unlike the read, which puts
  // the number in Param1.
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
  // A read adds 0x80 to the module address in the node byte, while a write sends the address
  // unchanged. Index bytes go into Param1 and Param2, the subindex into Param3, and the count into
  // the code byte.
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
  // The clock write uses Param1 0x08 with the new time in the data bytes.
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

ResultCode TSprintM::CheckPassword() {
  if (Connected == 0 || !acquire("CheckPassword")) return kFailure;
  // For the whole check, kind_ marks the exchange as a clock read, since the frame sent is the
  // clock read (Param3 0x05) with zeroed data.
  kind_ = RequestKind::Clock;
  ResultCode result = kFailure;
  // Not Exchange(): its second try would wait the full time.
  for (int attempt = 0; attempt < 2 && result != kSuccess; ++attempt) {
    // Each try rebuilds and reseals the frame, because after an exchange FrameArea holds the
    // previous reply. The loop stops at the first success, after at most two tries.
    setFrame(0xFF, 0x00, 0x00, 0x05, 0xE0);
    zeroData();
    sealRequest(FrameArea, PasswordRequired == 1, Password, /*connectionTest=*/false);
    Events.processEvents();
    openNoticeShown_ = false;
    retrying_ = false;
    drainMs_ = 0;
    result = exchangeOnce(LinkMode == kLinkRs485);
    // Only a successful exchange whose reply is not refused counts as a taken password.
    if (result == kSuccess && replyRefused()) result = kFailure;
  }
  kind_ = RequestKind::Command;
  Events.processEvents();
  release(false);
  return result;
}

ResultCode TSprintM::ReadPanelState(FrameData& destination) {
  return readSingle("ReadPanelState", RequestKind::Command, 0x0A, destination);
}

ResultCode TSprintM::readRecords(std::uint8_t command, std::size_t recordCount,
                                 std::size_t recordBytes, std::span<std::uint8_t> destination) {
  // Command 0x06 reads events and 0x09 reads faults. destination must hold every record.
  if (Connected == 0 || destination.size() < recordCount * recordBytes ||
      !acquire(command == 0x06 ? "ReadEventRecords" : "ReadFaultRecords"))
    return kFailure;
  progressStart(static_cast<int>(recordCount));
  for (std::size_t i = 0; i < recordCount; ++i) {
    if (cancelRequested()) {
      release(true);
      return kFailure;
    }
    // The record index is sent as 16 bits in Param2 (low byte) and Param3 (high byte).
    setFrame(0x7F, command, lo(static_cast<std::uint32_t>(i)), mid(static_cast<std::uint32_t>(i)),
             0xC0);
    zeroData();
    progressStep();
    if (sendChecked(command == 0x06 ? RequestKind::EventRecord : RequestKind::FaultRecord) !=
        kSuccess) {
      release(true);
      return kFailure;
    }
    // Only the first recordBytes of each reply are kept, with record i stored at i*recordBytes.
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
  // This is the only request sealed as a connection test.
  const ResultCode result = sendFrame(RequestKind::ConnectionTest, /*connectionTest=*/true);
  if (result == kSuccess) {
    // The first data byte is the password flag; 1 means a password is needed.
    destination = replyData()[0];
    static constexpr std::array<std::uint8_t, 4> kTestHeader{0xFF, 0x00, 0x00, 0x0B};
    // The first four bytes of the reply frame are compared with the header that was sent, to learn
    // whether the unit echoes headers back.
    RepliesEchoHeader =
        std::equal(kTestHeader.begin(), kTestHeader.end(), FrameArea.begin() + kFrameAreaFrame);
    // The reply seal is detected only over USB. On RS-485 it stays at its default value.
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
  // sendFrame is used instead of sendChecked, so a refused status still returns kSuccess.
  const ResultCode result = sendFrame(RequestKind::Command);
  release(false);
  return result;
}

ResultCode TSprintM::WriteDesignFileSize(std::uint32_t value) {
  if (Connected == 0 || !acquire("WriteDesignFileSize")) return kFailure;
  // This opens with the same start frame as the configuration write. The value then follows with
  // Param3 0x03 and code 0x84.
  setFrameHeader(0x7F, 0x01, 0xC0);
  if (sendChecked() != kSuccess) {
    release(true);
    return kFailure;
  }
  setFrame(0x7F, 0x00, 0x00, 0x03, 0x84);
  zeroData();
  std::uint8_t* data = frameBytes() + frame::kData;
  // Only the low 24 bits are sent, low byte first.
  data[0] = lo(value);
  data[1] = mid(value);
  data[2] = hi(value);
  const ResultCode result = sendChecked();
  release(true);
  return result;
}

std::uint32_t TSprintM::ReadDesignFileSize() {
  // On failure this returns 0, the same value a stored size of 0 gives.
  if (Connected == 0 || !acquire("ReadDesignFileSize")) return 0;
  setFrame(0xFF, 0x00, 0x00, 0x03, 0x84);
  std::uint32_t value = 0;
  if (sendChecked() == kSuccess) {
    const auto data = replyData();
    // The three reply bytes are reassembled low byte first into a 24-bit value.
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
  // count is compared with pieces - first, not first + count, so the check cannot overflow. Image
  // must hold the whole image, because every piece is copied to its own address.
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
      // Configuration pieces carry a 16-bit address and keep Param3 from the previous frame. Logic
      // pieces carry a 24-bit address.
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
    // Each piece is stored at its own image offset, so a partial read changes only its own range
    // of Image.
    std::copy_n(replyData().begin(), kFrameDataSize, Image.begin() + address);
  }
  release(true);
  return kSuccess;
}

}  // namespace vesk
