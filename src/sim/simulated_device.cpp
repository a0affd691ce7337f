/*
 * Emulates the control unit's side of a fixed-size frame protocol. serve takes one request frame
 * and builds one reply, picking by the node byte between reads of the unit's memory and journals,
 * commands, and per-module object storage. The unit holds its configuration and logic images,
 * settings, panel and object map as plain state. The bus state and both journals are worked out
 * from the configuration only when first needed, then cached until configurationChanged drops
 * them. Loading images or writing a configuration piece therefore makes the next bus or journal
 * read start again from the new bytes.
 */
#include "sim/simulated_device.h"

#include <algorithm>

namespace vesk::sim {
namespace {

// Byte offsets in a frame: node and three parameters form the header, then the code byte, then 32
// data bytes.
constexpr std::size_t kNode = 0, kParam1 = 1, kParam2 = 2, kParam3 = 3, kCode = 4, kData = 5;
constexpr std::size_t kDataSize = 32;
constexpr std::uint8_t kReadNode = 0xFF;
constexpr std::uint8_t kCommandNode = 0x7F;
// Written to the reply's code byte: 0 for accepted, 1 for refused.
constexpr std::uint8_t kRefused = 1;
constexpr std::uint8_t kAccepted = 0;

// Access codes.
constexpr std::uint8_t kConfigurationPiece = 0x20;
constexpr std::uint8_t kLogicPiece = 0x60;
constexpr std::uint8_t kCommandWithoutData = 0xC0;
constexpr std::uint8_t kCommandWithData = 0xE0;
constexpr std::uint8_t kFourByteValue = 0x84;

// Read selectors (Param3 with code 0xE0).
enum Selector : std::uint8_t {
  kSetting = 4, kClock = 5, kEventDates = 6, kEventCounts = 7, kFaultDates = 8, kFaultCounts = 9,
  kPanel = 10, kPasswordFlag = 11, kDesignFileSelector = 3,
};
// Command numbers (Param1 with node 0x7F).
enum Command : std::uint8_t {
  kBeginConfiguration = 1, kBeginLogic = 2, kEndLogic = 3, kResetPanel = 5, kReadEvent = 6,
  kWriteSetting = 7, kSetClock = 8, kReadFault = 9,
};

std::span<std::uint8_t> dataOf(DeviceFrame& frame) { return std::span<std::uint8_t>(frame).subspan(kData, kDataSize); }
std::span<const std::uint8_t> dataOf(std::span<const std::uint8_t, kFrameBytes> frame) {
  return frame.subspan(kData, kDataSize);
}

template <typename Source>
void putData(DeviceFrame& reply, const Source& source, std::size_t offset = 0, std::size_t count = kDataSize) {
  auto data = dataOf(reply);
  // Copies at most count bytes, never more than the data field and never past the end of source. A
  // 3-byte source gives 3 bytes, and an offset at or past source.size() copies nothing. Bytes not
  // copied keep what reply already held, which serve starts as zeros.
  count = std::min({count, kDataSize, source.size() > offset ? source.size() - offset : std::size_t{0}});
  std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(offset), count, data.begin());
}

}  // namespace

// Both images start zeroed at full size, so anything a short load leaves out reads as zero. The
// panel starts from the setup's flags.
SimulatedDevice::SimulatedDevice(DeviceSetup setup, DeviceClock clock)
    : setup_(std::move(setup)),
      clock_(std::move(clock)),
      configuration_(kConfigurationSize, 0),
      logic_(kLogicSize, 0) {
  panel_ = {setup_.panel.trip, setup_.panel.fault, setup_.panel.current, setup_.panel.excluded};
}

// Copies up to each image's size and leaves later bytes as they were, without clearing them. It
// then drops the cached bus state and journals.
void SimulatedDevice::load(std::span<const std::uint8_t> configuration, std::span<const std::uint8_t> logic) {
  std::copy_n(configuration.begin(), std::min(configuration.size(), configuration_.size()), configuration_.begin());
  std::copy_n(logic.begin(), std::min(logic.size(), logic_.size()), logic_.begin());
  configurationChanged();
}

void SimulatedDevice::configurationChanged() {
  bus_.reset();
  events_.reset();
  faults_.reset();
}

// Built on first use from the current configuration and the setup's bus faults, then reused until
// configurationChanged.
const BusState& SimulatedDevice::bus() {
  if (!bus_) bus_ = computeBusState(readConfiguredModules(configuration_), setup_.bus);
  return *bus_;
}

std::optional<std::array<std::uint8_t, 32>> SimulatedDevice::object(std::uint8_t address, std::uint16_t index,
                                                                    std::uint8_t subindex) const {
  const auto found = objects_.find({address, index, subindex});
  if (found == objects_.end()) return std::nullopt;
  return found->second;
}

void SimulatedDevice::ensureJournals() {
  if (events_) return;
  // The journals are made up when first read after the configuration
  // changed, so they always tell of the modules configured now.
  JournalPlan plan;
  plan.events = setup_.events;
  plan.faults = setup_.faults;
  plan.seed = setup_.seed;
  plan.knownFaultCodes = setup_.knownFaultCodes;
  // The plan's end time is one minute before the device clock's current time.
  plan.endMillis = clock_.nowMillis() - 60'000;
  // Records come from the configured modules that answer; modules outside
  // the configuration show up only as the odd stray address.
  std::vector<ConfiguredModule> modules = readConfiguredModules(configuration_);
  // Virtual modules and modules the bus state does not report as connected are dropped before the
  // histories are made.
  std::erase_if(modules, [&](const ConfiguredModule& m) { return m.isVirtual() || !bus().connected(m.address); });
  events_ = buildEventJournal(makeEventHistory(modules, plan));
  faults_ = buildFaultJournal(makeFaultHistory(modules, plan));
}

const JournalMemory& SimulatedDevice::eventJournal() {
  ensureJournals();
  return *events_;
}

const JournalMemory& SimulatedDevice::faultJournal() {
  ensureJournals();
  return *faults_;
}

DeviceFrame SimulatedDevice::serve(std::span<const std::uint8_t, kFrameBytes> request) {
  DeviceFrame reply{};
  std::copy_n(request.begin(), 4, reply.begin());  // the header travels back as it came
  const std::uint8_t node = request[kNode];
  bool ok = false;
  // Node 0xFF reads the unit and 0x7F commands it. Nodes 0 and 0x80 are refused, and any other
  // node addresses a module object.
  if (node == kReadNode) ok = readControlUnit(request, reply);
  else if (node == kCommandNode) ok = commandControlUnit(request, reply);
  else if (node != 0 && node != 0x80) ok = accessObject(request, reply);
  // On refusal the data field is cleared, so a handler that wrote part of it leaves nothing
  // behind; the header still echoes the request.
  if (!ok) std::fill(reply.begin() + kData, reply.end(), 0);
  reply[kCode] = ok ? kAccepted : kRefused;
  return reply;
}

bool SimulatedDevice::readControlUnit(std::span<const std::uint8_t, kFrameBytes> request, DeviceFrame& reply) {
  const std::uint8_t code = request[kCode];
  const unsigned p1 = request[kParam1], p2 = request[kParam2], p3 = request[kParam3];
  if (code == kConfigurationPiece) {
    // Param1 is the low byte and Param2 the high byte. A piece must fit whole: the last accepted
    // address is the image size minus 32, and one byte more is refused.
    const std::size_t address = p1 | (p2 << 8);
    if (address + kDataSize > configuration_.size()) return false;
    putData(reply, configuration_, address);
    return true;
  }
  if (code == kLogicPiece) {
    const std::size_t address = p1 | (p2 << 8) | (p3 << 16);
    if (address + kDataSize > logic_.size()) return false;
    putData(reply, logic_, address);
    return true;
  }
  if (code == kFourByteValue) {
    if (p3 != kDesignFileSelector) return false;
    // Sends the stored design-file size as three bytes, low byte first.
    const std::array<std::uint8_t, 3> value{static_cast<std::uint8_t>(designFileSize_),
                                            static_cast<std::uint8_t>(designFileSize_ >> 8),
                                            static_cast<std::uint8_t>(designFileSize_ >> 16)};
    putData(reply, value);
    return true;
  }
  // Node tables: 32-byte pieces with 0xE0, a short last piece with 0xC0 + n.
  if (p3 <= kLinkTable && code > kCommandWithoutData && code <= kCommandWithData) {
    const std::size_t count = code - kCommandWithoutData;
    // Only the start entry is checked; putData shortens a piece that runs past the end of the
    // table.
    if (p1 >= kNodeTableSize) return false;
    putData(reply, bus().tables[p3], p1, count);
    return true;
  }
  if (code != kCommandWithData) return false;
  switch (p3) {
    case kSetting:
      putData(reply, settings_[p1]);
      return true;
    case kClock:
      putData(reply, clock_.now());
      return true;
    case kEventDates:
      putData(reply, eventJournal().dates);
      return true;
    case kEventCounts:
      putData(reply, eventJournal().counts);
      return true;
    case kFaultDates:
      putData(reply, faultJournal().dates);
      return true;
    case kFaultCounts:
      putData(reply, faultJournal().counts);
      return true;
    case kPanel:
      putData(reply, panel_);
      return true;
    case kPasswordFlag:
      // Only the first data byte is set; the rest stay zero from the reply's initial value.
      dataOf(reply)[0] = setup_.passwordRequired ? 1 : 0;
      return true;
    default:
      return false;
  }
}

bool SimulatedDevice::commandControlUnit(std::span<const std::uint8_t, kFrameBytes> request, DeviceFrame& reply) {
  const std::uint8_t code = request[kCode];
  const unsigned p1 = request[kParam1], p2 = request[kParam2], p3 = request[kParam3];
  const auto data = dataOf(request);
  if (code == kConfigurationPiece) {
    const std::size_t address = p1 | (p2 << 8);
    if (address + kDataSize > configuration_.size()) return false;
    const auto& lost = setup_.loseWriteAt;
    // A piece that covers the lost offset is reported as accepted but is not stored and does not
    // drop the caches. For example, loseWriteAt 100 swallows the piece at 96, which spans 96..127.
    if (lost && *lost >= address && *lost < address + kDataSize) return true;
    std::copy(data.begin(), data.end(), configuration_.begin() + static_cast<std::ptrdiff_t>(address));
    // Each stored configuration change drops the bus and journal caches; logic writes do not.
    configurationChanged();
    return true;
  }
  if (code == kLogicPiece) {
    const std::size_t address = p1 | (p2 << 8) | (p3 << 16);
    if (address + kDataSize > logic_.size()) return false;
    std::copy(data.begin(), data.end(), logic_.begin() + static_cast<std::ptrdiff_t>(address));
    return true;
  }
  if (code == kFourByteValue) {
    if (p1 != 0 || p3 != kDesignFileSelector) return false;
    // The size comes from the first three data bytes, low byte first.
    designFileSize_ = data[0] | (data[1] << 8) | (data[2] << 16);
    return true;
  }
  if (code == kCommandWithoutData) {
    // The record number is p2 as the low byte and p3 as the high byte.
    const std::size_t record = p2 | (p3 << 8);
    switch (p1) {
      case kBeginConfiguration:
      case kBeginLogic:
      case kEndLogic:
        // These begin and end markers are acknowledged and change no state.
        return true;
      case kReadEvent: {
        if (record >= kEventSlots) return false;
        // Each record is a fixed-size slice of the journal's records, starting at record *
        // kEventRecordSize; record 2, for example, starts at twice the record size.
        putData(reply, eventJournal().records, record * kEventRecordSize, kEventRecordSize);
        return true;
      }
      case kReadFault: {
        if (record >= kFaultSlots) return false;
        putData(reply, faultJournal().records, record * kFaultRecordSize, kFaultRecordSize);
        return true;
      }
      default:
        return false;
    }
  }
  if (code != kCommandWithData) return false;
  switch (p1) {
    case kResetPanel:
      panel_.fill(0);
      return true;
    case kWriteSetting:
      std::copy(data.begin(), data.end(), settings_[p3].begin());
      return true;
    case kSetClock:
      // Accepted only if the clock takes the first eight data bytes.
      return clock_.set(data.first<8>());
    default:
      return false;
  }
}

bool SimulatedDevice::accessObject(std::span<const std::uint8_t, kFrameBytes> request, DeviceFrame& reply) {
  // The node's high bit selects a read and its low seven bits the module address. The code byte
  // carries a byte count from 1 to 32.
  const bool read = (request[kNode] & 0x80) != 0;
  const std::uint8_t address = request[kNode] & 0x7F;
  const std::size_t count = request[kCode];
  if (count == 0 || count > kDataSize) return false;
  // Module 127 is refused even when connected, as is any address the bus state does not mark as
  // connected.
  if (!bus().connected(address) || address == 127) return false;
  const auto key = std::make_tuple(address, static_cast<std::uint16_t>(request[kParam1] | (request[kParam2] << 8)),
                                   request[kParam3]);
  if (read) {
    const auto found = objects_.find(key);
    // Reading an object that was never written still succeeds and returns zero data.
    if (found != objects_.end()) putData(reply, found->second, 0, count);
    return true;
  }
  // A write keeps only its first count bytes and zero-fills the rest of the 32-byte slot, so a
  // later shorter write replaces the whole slot.
  std::array<std::uint8_t, 32> stored{};
  const auto data = dataOf(request);
  std::copy_n(data.begin(), count, stored.begin());
  objects_[key] = stored;
  return true;
}

}  // namespace vesk::sim
