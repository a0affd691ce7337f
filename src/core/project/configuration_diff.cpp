/*
 * Compares two decoded device models and produces one Russian line per change. DiffConfigurations
 * first pairs the 125 block records address by address, diffing blocks configured on both sides
 * and collecting those configured on only one side. It then matches removed and added blocks by
 * name and type to report moves, compares each address's logic program as a command sequence
 * through a longest-common-subsequence walk, and finally compares the light-sensor settings
 * lightSensorSettings derives from each side. decodeConfiguration builds such models from raw
 * images and changesText joins the lines for display.
 */
#include "project/configuration_diff.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <tuple>

#include "device/device_load.h"
#include "device/image_read.h"
#include "project/configuration_write.h"

namespace vesk {
namespace {

constexpr std::size_t kModuleAddresses = 125;
// The logic image's directory: at 260 + 8·index, a little-endian offset followed by a byte count
// for that address's program.
constexpr std::size_t kLogicDirectoryOffset = 260;
constexpr std::size_t kGroupWords = 9;
constexpr std::size_t kGroupBytes = 20;  // nine words and their checksum

// A record counts only when in use and not marked unconfigured; anything else is treated as
// absent.
bool configured(const BlockRecord& b) { return b.inUse != 0 && b.unconfigured == 0; }

// Bit 7 marks a virtual block and the low seven bits are the catalogue type: 0x85 looks up type
// 0x05 and gets the virtual suffix. An unknown type falls back to its hex code.
std::string typeText(Catalogue& catalogue, std::uint8_t typeCode) {
  sDDFdevice device;
  std::string name = catalogue.FindDevice(typeCode & 0x7F, device) == 1
                         ? device.name_ru
                         : fmt::format("Тип блока 0x{:02X}", typeCode & 0x7F);
  if ((typeCode & 0x80) != 0) name += " (виртуальный)";
  return name;
}

std::string blockLabel(const BlockRecord& b) {
  return fmt::format("[{:03d}] {}", b.address, b.name);
}

std::string kindText(std::uint8_t kind) {
  switch (static_cast<EntryKind>(kind)) {
    case EntryKind::FosInput:
      return "вход ВОД";
    case EntryKind::DinInput:
      return "дискретный вход";
    case EntryKind::Output:
      return "выход";
    default:
      return fmt::format("вид {}", kind);
  }
}

template <typename Entry>
void diffSignal(const Entry& a, const Entry& b, const std::string& where, const std::string& tag,
                std::vector<std::string>& out) {
  // An entryKind of zero is an empty slot: two empty slots give no line, one empty slot gives a
  // single add or remove line.
  const bool had = a.entryKind != 0, has = b.entryKind != 0;
  if (!had && !has) return;
  if (!had) {
    out.push_back(fmt::format("{}: добавлен сигнал {} «{}»", where, tag, b.description));
    return;
  }
  if (!has) {
    out.push_back(fmt::format("{}: удалён сигнал {} «{}»", where, tag, a.description));
    return;
  }
  // For a slot filled on both sides, name, kind and order position are reported separately, so one
  // slot can give up to three lines.
  if (a.description != b.description)
    out.push_back(fmt::format("{}: сигнал {} переименован: «{}» → «{}»", where, tag, a.description,
                              b.description));
  if (a.entryKind != b.entryKind)
    out.push_back(fmt::format("{}: сигнал {} «{}»: {} заменён на {}", where, tag, b.description,
                              kindText(a.entryKind), kindText(b.entryKind)));
  if (a.orderPosition != b.orderPosition)
    out.push_back(fmt::format("{}: сигнал {} «{}»: место в порядке сигналов {} → {}", where, tag,
                              b.description, a.orderPosition, b.orderPosition));
}

// Name, module order and signals of one block seen on both sides (at the
// same address or moved).
void diffBlock(const BlockRecord& a, const BlockRecord& b, Catalogue& catalogue,
               std::vector<std::string>& out) {
  const std::string where = fmt::format("Блок {}", blockLabel(b));
  if (a.name != b.name)
    out.push_back(
        fmt::format("Блок [{:03d}]: имя «{}» заменено на «{}»", b.address, a.name, b.name));
  if (a.typeCode != b.typeCode)
    out.push_back(fmt::format("{}: тип «{}» заменён на «{}»", where,
                              typeText(catalogue, a.typeCode), typeText(catalogue, b.typeCode)));
  if (a.orderPosition != b.orderPosition)
    out.push_back(fmt::format("{}: место в порядке модулей {} → {}", where, a.orderPosition,
                              b.orderPosition));
  // Slots up to the larger of the two counts are compared, capped by the fixed slot count, so
  // slots beyond the smaller count are still examined.
  const std::size_t inputs = std::max(a.inputCount, b.inputCount);
  for (std::size_t i = 0; i < inputs && i < kInputEntries; ++i)
    diffSignal(a.inputs[i], b.inputs[i], where, fmt::format("[ВХОД{:02d}]", i + 1), out);
  const std::size_t outputs = std::max(a.outputCount, b.outputCount);
  for (std::size_t i = 0; i < outputs && i < kOutputEntries; ++i)
    diffSignal(a.outputs[i], b.outputs[i], where, fmt::format("[ВЫХОД{:02d}]", i + 1), out);
}

// The commands of one address's program in a logic image, without the
// padding NOP and the END that only round a program up to whole groups.
// An image whose length or directory points outside it has no programs.
std::vector<std::uint16_t> programWords(const DeviceModel& model, std::size_t index) {
  const auto& image = model.logicImage;
  const std::uint32_t length = model.logicLength;
  // An out-of-range length makes every program of this image empty.
  if (length < kMinLogicLength || length > image.size()) return {};
  const auto dword = [&](std::size_t at) {
    return static_cast<std::uint32_t>(image[at]) | static_cast<std::uint32_t>(image[at + 1]) << 8 |
           static_cast<std::uint32_t>(image[at + 2]) << 16 |
           static_cast<std::uint32_t>(image[at + 3]) << 24;
  };
  const std::uint32_t offset = dword(kLogicDirectoryOffset + 8 * index);
  const std::uint32_t bytes = dword(kLogicDirectoryOffset + 8 * index + 4);
  // Written as bytes > length − offset so that offset + bytes cannot wrap; a zero offset or size
  // means the address has no program.
  if (offset == 0 || bytes == 0 || offset > length || bytes > length - offset) return {};
  std::vector<std::uint16_t> words;
  for (std::size_t at = 0; at + 2 <= bytes; at += 2) {
    // In each 20-byte group offset 18 holds the checksum: with bytes = 40, at = 18 and at = 38 are
    // skipped, leaving 18 words.
    if (at % kGroupBytes == 2 * kGroupWords) continue;  // the group's checksum
    const auto word = static_cast<std::uint16_t>(image[offset + at] | image[offset + at + 1] << 8);
    const unsigned opcode = (word >> 9) & 0x7u;
    // Zero words and END (opcode 7) are dropped, so differences in padding give no lines.
    if (word == 0 || opcode == 7) continue;
    words.push_back(word);
  }
  return words;
}

std::string commandText(std::uint16_t word) {
  static constexpr const char* kNames[8] = {"AND", "ORL", "NOT", "ST0", "ST1", "SAV", "RED", "END"};
  const unsigned opcode = (word >> 9) & 0x7u;
  switch (opcode) {
    case 0:
    case 1:
    case 5:
    case 6:
      return fmt::format("{} 0x{:03X}", kNames[opcode], word & 0x1FFu);
    default:
      return kNames[opcode];
  }
}

// Commands removed from and added to one program, by the longest common
// sequence of the two, in program order.
void diffProgram(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b,
                 const std::string& where, std::vector<std::string>& out) {
  if (a == b) return;
  // A whole program that comes or goes is one change, not one per command.
  if (a.empty() || b.empty()) {
    out.push_back(fmt::format("{}: {} программа, команд: {}", where,
                              a.empty() ? "добавлена" : "удалена",
                              a.empty() ? b.size() : a.size()));
    return;
  }
  const std::size_t n = a.size(), m = b.size();
  // common[i][j] is the longest common subsequence length of a[i..] and b[j..], filled from the
  // ends; row n and column m stay 0. The table holds (n+1)·(m+1) entries.
  std::vector<std::vector<std::uint32_t>> common(n + 1, std::vector<std::uint32_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    // Matching commands advance both sides silently. Otherwise a removal is chosen when dropping
    // a[i] keeps the common length at least as long, so removals precede additions at a change.
    // For a = {X, Y} and b = {Y}: common[1][0] = 1 ≥ common[0][1] = 0, so X is reported removed,
    // then Y matches.
    if (i < n && j < m && a[i] == b[j]) {
      ++i;
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      out.push_back(fmt::format("{}: удалена команда {}", where, commandText(a[i++])));
    } else {
      out.push_back(fmt::format("{}: добавлена команда {}", where, commandText(b[j++])));
    }
  }
}

void diffSensorSettings(const DeviceModel& before, const DeviceModel& after,
                        std::vector<std::string>& out) {
  using Key = std::tuple<std::uint8_t, std::uint16_t, std::uint8_t>;
  // Only settings present on the after side are reported, when new or different; a setting found
  // only on the before side gives no line.
  std::map<Key, FrameData> old;
  for (const auto& w : lightSensorSettings(before.blocks))
    old[{w.address, w.index, w.subindex}] = w.data;
  for (const auto& w : lightSensorSettings(after.blocks)) {
    const auto it = old.find({w.address, w.index, w.subindex});
    if (it != old.end() && it->second == w.data) continue;
    // For 0x2012 a first byte of 1 means the input is unused, as lightSensorSettings fills it;
    // other objects show their four data bytes.
    const std::string value =
        w.index == 0x2012 ? (w.data[0] == 1 ? "вход не используется" : "вход используется")
                          : fmt::format("{} {} {} {}", w.data[0], w.data[1], w.data[2], w.data[3]);
    out.push_back(fmt::format("Настройка датчиков блока [{:03d}] 0x{:04X}/{}: {}", w.address,
                              w.index, w.subindex, value));
  }
}

}  // namespace

std::unique_ptr<DeviceModel> decodeConfiguration(const ConfigurationImage& configuration,
                                                 const LogicImage& logic, Catalogue& catalogue) {
  auto model = std::make_unique<DeviceModel>();
  model->configurationImage = configuration;
  model->logicImage = logic;
  // The logic image's first four bytes hold its used length, little-endian; programWords checks
  // against it.
  model->logicLength =
      static_cast<std::uint32_t>(logic[0]) | static_cast<std::uint32_t>(logic[1]) << 8 |
      static_cast<std::uint32_t>(logic[2]) << 16 | static_cast<std::uint32_t>(logic[3]) << 24;
  DecodeDeviceModel(*model, catalogue);
  return model;
}

std::vector<std::string> DiffConfigurations(const DeviceModel& before, const DeviceModel& after,
                                            Catalogue& catalogue) {
  CatalogueMessageScope once(catalogue);
  std::vector<std::string> out;
  std::vector<std::size_t> removed, added;
  // Blocks configured on both sides at the same address are diffed in place; the others are kept
  // for move detection.
  for (std::size_t k = 0; k < kModuleAddresses; ++k) {
    const BlockRecord& a = before.blocks[k];
    const BlockRecord& b = after.blocks[k];
    if (configured(a) && configured(b))
      diffBlock(a, b, catalogue, out);
    else if (configured(a))
      removed.push_back(k);
    else if (configured(b))
      added.push_back(k);
  }
  // A block that left one address and appears at another with the same
  // name and type has moved.
  std::vector<bool> addedMatched(added.size(), false);
  for (const std::size_t r : removed) {
    const BlockRecord& a = before.blocks[r];
    bool moved = false;
    // Each added block pairs with at most one removed block: the first unmatched one in address
    // order with equal name and type. The pair is then diffed like an in-place block.
    for (std::size_t n = 0; n < added.size() && !moved; ++n) {
      const BlockRecord& b = after.blocks[added[n]];
      if (addedMatched[n] || b.name != a.name || b.typeCode != a.typeCode) continue;
      addedMatched[n] = moved = true;
      out.push_back(
          fmt::format("Блок «{}» перемещён: [{:03d}] → [{:03d}]", a.name, a.address, b.address));
      diffBlock(a, b, catalogue, out);
    }
    if (!moved)
      out.push_back(
          fmt::format("Удалён блок {} ({})", blockLabel(a), typeText(catalogue, a.typeCode)));
  }
  for (std::size_t n = 0; n < added.size(); ++n) {
    if (addedMatched[n]) continue;
    const BlockRecord& b = after.blocks[added[n]];
    out.push_back(
        fmt::format("Добавлен блок {} ({})", blockLabel(b), typeText(catalogue, b.typeCode)));
  }
  for (std::size_t k = 0; k < kModuleAddresses; ++k) {
    // The label comes from the after side when the block is configured there, otherwise from the
    // old record; an address with no in-use record is labelled index + 1.
    const BlockRecord& named = configured(after.blocks[k]) ? after.blocks[k] : before.blocks[k];
    const std::string where = named.inUse != 0 ? fmt::format("Логика блока {}", blockLabel(named))
                                               : fmt::format("Логика адреса [{:03d}]", k + 1);
    diffProgram(programWords(before, k), programWords(after, k), where, out);
  }
  diffSensorSettings(before, after, out);
  return out;
}

std::string changesText(const std::vector<std::string>& lines) {
  if (lines.empty()) return kNoChangesText;
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  // Drops the final newline; lines is non-empty here.
  text.pop_back();
  return text;
}

}  // namespace vesk
