#include "logic/logic_transfer.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "text/cp1251.h"

namespace vesk {
namespace {

// Splits a UTF-8 line into its characters, so positions count characters.
std::vector<std::string_view> characters(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = std::min(n, line.size() - i);
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

std::string join(const std::vector<std::string_view>& chars, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t k = from; k < chars.size() && k < from + count; ++k) out += chars[k];
  return out;
}

// A decimal integer, blanks around it allowed; anything else gives 0.
long decimalOr0(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
  return value;
}

bool validUtf8(std::string_view text) {
  for (const char32_t cp : utf8ToCodePoints(text))
    if (cp == 0xFFFD) return false;
  return true;
}

void showOutcome(Messages& messages, TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::Written:
      messages.show(kWriterTitle, kTextWritten, MessageIcon::Information);
      break;
    case TransferOutcome::WriteFailed:
      messages.show(kWriterTitle, kTextWriteError, MessageIcon::Error);
      break;
    case TransferOutcome::ReadFailed:
      messages.show(kWriterTitle, kTextReadError, MessageIcon::Error);
      break;
    case TransferOutcome::Mismatch:
      messages.show(kWriterTitle, kTextMismatch, MessageIcon::Error);
      break;
    case TransferOutcome::NotConnected:
      break;
  }
}

}  // namespace

void ParseTransferText(std::string_view text, LogicTransferFile& file) {
  // A UTF-8 file saved with a byte-order mark: the mark is no character of
  // the first header, whose address would otherwise shift by one place.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark) && validUtf8(text)) text.remove_prefix(kByteOrderMark.size());
  const std::string utf8 = validUtf8(text) ? std::string(text) : cp1251ToUtf8(text);
  // Lines end with CR LF, LF or a lone CR; a break at the very end starts
  // no further line.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < utf8.size();) {
    const std::size_t brk = utf8.find_first_of("\r\n", start);
    if (brk == std::string::npos) {
      lines.push_back(utf8.substr(start));
      break;
    }
    lines.push_back(utf8.substr(start, brk - start));
    start = brk + (utf8.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
  }
  std::size_t headers = 0;
  for (const std::string& line : lines)
    if (utf8Length(line) > 6) ++headers;
  if (headers > kTransferRecordCapacity)
    throw std::runtime_error(fmt::format(
        "Файл передачи логики содержит {} модулей, допускается не больше {}", headers,
        kTransferRecordCapacity));

  // A record's length is one byte: 128 data lines would count as 0 bytes and
  // more would wrap over the start of the data, so the write would report
  // success for data it never sent. Such a file is refused as a whole.
  std::size_t dataLines = 0;
  std::string recordName;
  bool inRecord = false;
  for (const std::string& line : lines) {
    const auto chars = characters(line);
    if (chars.size() > 6) {
      recordName = join(chars, 10, chars.size());
      dataLines = 0;
      inRecord = true;
    } else if (inRecord && ++dataLines > kTransferMaxDataLines) {
      throw std::runtime_error(fmt::format(
          "Модуль \"{}\" файла передачи логики содержит больше {} строк данных", recordName,
          kTransferMaxDataLines));
    }
  }

  file.count = 0;
  file.lines.clear();
  LogicTransferRecord* open = nullptr;
  std::size_t d = 0;
  for (const std::string& line : lines) {
    const auto chars = characters(line);
    if (chars.size() > 6) {
      if (open) open->length = static_cast<std::uint8_t>(d);
      open = &file.records[file.count++];
      // Characters 6..9 hold the address; a value that is no CAN node
      // address at all counts as 0, like text that is not a number, so the
      // data never go to a node the header does not name.
      const long address = decimalOr0(join(chars, 5, 4));
      open->address = address >= 0 && address <= 255 ? static_cast<std::uint8_t>(address) : 0;
      open->name = join(chars, 10, chars.size());
      file.lines.push_back(fmt::format("{} [{}]", open->name, open->address));
      d = 0;
    } else if (open) {
      const auto value = static_cast<std::uint16_t>(decimalOr0(line));
      open->data[d] = static_cast<std::uint8_t>(value & 0xFF);
      d = (d + 1) % kTransferDataSize;
      open->data[d] = static_cast<std::uint8_t>(value >> 8);
      d = (d + 1) % kTransferDataSize;
    }
  }
  if (open) open->length = static_cast<std::uint8_t>(d);
}

bool LoadTransferFile(const std::filesystem::path& path, LogicTransferFile& file,
                      Messages& messages) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    // The list was cleared before the file was asked for.
    file.count = 0;
    file.lines.clear();
    messages.show(kWriterTitle, kTextFileNotFound, MessageIcon::Information);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) throw std::runtime_error("Не удалось прочитать файл " + path.string());
  ParseTransferText(text.str(), file);
  return true;
}

std::size_t transferPacketCount(const LogicTransferRecord& record) {
  return (record.length + kTransferPacketSize - 1) / kTransferPacketSize;
}

TransferOutcome WriteModuleLogic(TSprintM& link, const LogicTransferRecord& record,
                                 std::uint8_t bitRateIndex, Messages& messages,
                                 TransferProgress progress,
                                 const std::function<bool(TSprintM&)>& connect) {
  if (!link.Connected) {
    if (!connect || !connect(link) || !link.Connected) return TransferOutcome::NotConnected;
  }
  const std::size_t packets = transferPacketCount(record);
  for (ProgressIndicator* bar : {progress.write, progress.read}) {
    if (!bar) continue;
    bar->setMaximum(static_cast<int>(packets));
    bar->setPosition(0);
  }

  FrameData setting{};
  if (link.ReadUnitSetting(kBitRateSetting, setting) != kSuccess) {
    // Without the old value there is nothing to restore: writing a guessed
    // index and 31 unread bytes back would change the device's settings.
    showOutcome(messages, TransferOutcome::ReadFailed);
    return TransferOutcome::ReadFailed;
  }
  const std::uint8_t oldIndex = setting[0];
  if (oldIndex != bitRateIndex) {
    setting[0] = bitRateIndex;
    link.WriteUnitSetting(kBitRateSetting, setting);
  }

  const auto outcome = [&]() {
    for (std::size_t k = 0; k < packets; ++k) {
      FrameData out{};
      std::copy_n(record.data.begin() + static_cast<std::ptrdiff_t>(k * kTransferPacketSize),
                  kTransferPacketSize, out.begin());
      if (link.WriteNodeObject(record.address, static_cast<std::uint16_t>(kTransferFirstObject + k),
                               kTransferSubindex, kTransferPacketSize, out) != kSuccess)
        return TransferOutcome::WriteFailed;
      if (progress.write) progress.write->setPosition(progress.write->position() + 1);
    }
    std::array<std::uint8_t, kTransferDataSize> readBack{};
    for (std::size_t k = 0; k < packets; ++k) {
      FrameData in{};
      if (link.ReadNodeObject(record.address, static_cast<std::uint16_t>(kTransferFirstObject + k),
                              kTransferSubindex, kTransferPacketSize, in) != kSuccess)
        return TransferOutcome::ReadFailed;
      std::copy_n(in.begin(), kTransferPacketSize,
                  readBack.begin() + static_cast<std::ptrdiff_t>(k * kTransferPacketSize));
      if (progress.read) progress.read->setPosition(progress.read->position() + 1);
    }
    const std::size_t compared = packets * kTransferPacketSize;
    if (!std::equal(readBack.begin(), readBack.begin() + static_cast<std::ptrdiff_t>(compared),
                    record.data.begin()))
      return TransferOutcome::Mismatch;
    return TransferOutcome::Written;
  }();

  showOutcome(messages, outcome);
  setting[0] = oldIndex;
  link.WriteUnitSetting(kBitRateSetting, setting);
  return outcome;
}

}  // namespace vesk
