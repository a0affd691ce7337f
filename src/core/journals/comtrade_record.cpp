#include "journals/comtrade_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "journals/journal_time.h"

namespace vesk {

namespace {

constexpr const char* kEol = "\r\n";
constexpr std::size_t kStationChars = 64;
constexpr std::size_t kChannelIdChars = 128;
constexpr std::size_t kComponentChars = 64;
constexpr const char* kSaveErrorText = "Ошибка при сохранении файла";

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte,
// which is then kept as it is).
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

}  // namespace

std::string comtradeField(std::string_view text, std::size_t maxChars) {
  std::string out;
  out.reserve(std::min(text.size(), maxChars * 4));
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size() && chars < maxChars;) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = std::min(sequenceLength(lead), text.size() - i);
    if (length == 1) {
      i += 1;
      if (lead < 0x20 || lead == 0x7F) continue;  // C0 controls and DEL
      out += lead == ',' ? ';' : static_cast<char>(lead);
    } else {
      // U+0080..U+009F (C1 controls) are C2 80..C2 9F in UTF-8.
      const auto second = static_cast<unsigned char>(text[i + 1]);
      const bool c1 = lead == 0xC2 && second >= 0x80 && second <= 0x9F;
      if (!c1) out.append(text.substr(i, length));
      i += length;
      if (c1) continue;
    }
    ++chars;
  }
  return out;
}

std::string comtradeOffsetText(int minutes) {
  if (minutes == 0) return "0";
  const char sign = minutes < 0 ? '-' : '+';
  const int magnitude = std::abs(minutes);
  if (magnitude % 60 == 0) return fmt::format("{}{}", sign, magnitude / 60);
  return fmt::format("{}{}h{:02d}", sign, magnitude / 60, magnitude % 60);
}

std::string comtradeTimeText(std::int64_t ms) {
  const JournalTime t = journalTimeAt(ms);
  return fmt::format("{:02d}/{:02d}/{:04d},{:02d}:{:02d}:{:02d}.{:03d}000", t.day, t.month, t.year,
                     t.hour, t.minute, t.second, t.millisecond);
}

ComtradeRecord BuildComtradeRecord(const EventDiagram& diagram, const ComtradeHeader& header) {
  if (diagram.rows.empty()) throw ComtradeError(kComtradeNoRowsText);
  const std::int64_t firstSample = diagram.rows.front().ms - 1;
  if (diagram.rows.back().ms - firstSample > kComtradeMaxTimestamp)
    throw ComtradeError(kComtradeTooLongText);

  ComtradeRecord record;
  record.channels = diagram.lanes.size();
  record.samples = diagram.rows.size() + 1;
  record.leftOut = diagram.unknownRows.size();

  // The trigger: the first activation, else the first row.
  std::int64_t trigger = diagram.rows.front().ms;
  for (const DiagramRow& row : diagram.rows)
    if (diagram.lanes[row.lane].changes[row.change].state == 1) {
      trigger = row.ms;
      break;
    }

  std::string& cfg = record.cfg;
  cfg += comtradeField(header.stationName, kStationChars) + "," +
         comtradeField(header.recorderId, kStationChars) + ",2013" + kEol;
  cfg += fmt::format("{},0A,{}D{}", record.channels, record.channels, kEol);
  for (std::size_t n = 0; n < diagram.lanes.size(); ++n) {
    const DiagramLane& lane = diagram.lanes[n];
    cfg += fmt::format("{},{},,{},0{}", n + 1, comtradeField(lane.signalText, kChannelIdChars),
                       comtradeField(lane.blockText, kComponentChars), kEol);
  }
  cfg += std::string("50") + kEol;
  cfg += std::string("0") + kEol;
  cfg += fmt::format("0,{}{}", record.samples, kEol);
  cfg += comtradeTimeText(firstSample) + kEol;
  cfg += comtradeTimeText(trigger) + kEol;
  cfg += std::string("ASCII") + kEol;
  cfg += std::string("1000") + kEol;
  const std::string offset = comtradeOffsetText(header.utcOffsetMinutes);
  cfg += offset + "," + offset + kEol;
  cfg += std::string("F,3") + kEol;

  // The states as the .dat writes them: "s1,s2,...", flipped in place row
  // by row, so each sample costs one copy of the line.
  std::string states;
  states.reserve(diagram.lanes.size() * 2);
  for (const DiagramLane& lane : diagram.lanes) {
    states += ',';
    states += static_cast<char>('0' + lane.stateBefore());
  }
  std::string& dat = record.dat;
  dat.reserve(record.samples * (states.size() + 24));
  const auto appendSample = [&](std::size_t number, std::int64_t stamp) {
    dat += fmt::format("{},{}", number, stamp);
    dat += states;
    dat += kEol;
  };
  appendSample(1, 0);
  for (std::size_t r = 0; r < diagram.rows.size(); ++r) {
    const DiagramRow& row = diagram.rows[r];
    states[2 * row.lane + 1] =
        static_cast<char>('0' + diagram.lanes[row.lane].changes[row.change].state);
    appendSample(r + 2, row.ms - firstSample);
  }
  return record;
}

std::pair<std::filesystem::path, std::filesystem::path> comtradePaths(
    const std::filesystem::path& out) {
  std::filesystem::path cfg = out;
  std::filesystem::path dat = out;
  cfg.replace_extension(".cfg");
  dat.replace_extension(".dat");
  return {cfg, dat};
}

namespace {

std::filesystem::path writeBeside(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
  }
  if (!out) {
    out.close();
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw std::runtime_error(kSaveErrorText);
  }
  return temp;
}

}  // namespace

void SaveComtradeRecord(const std::filesystem::path& out, const ComtradeRecord& record) {
  const auto [cfgPath, datPath] = comtradePaths(out);
  const auto cfgTemp = writeBeside(cfgPath, record.cfg);
  std::filesystem::path datTemp;
  try {
    datTemp = writeBeside(datPath, record.dat);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(cfgTemp, ignored);
    throw;
  }
  // The .dat first: a reader finds a record by its .cfg, so a .cfg never
  // stands beside a .dat of another export.
  std::error_code ec;
  std::filesystem::rename(datTemp, datPath, ec);
  if (!ec) std::filesystem::rename(cfgTemp, cfgPath, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(cfgTemp, ignored);
    std::filesystem::remove(datTemp, ignored);
    throw std::runtime_error(kSaveErrorText);
  }
}

int localUtcOffsetMinutes(std::time_t when) {
  std::tm local{};
  std::tm utc{};
#ifdef _WIN32
  // One thread only: the static results are copied at once.
  local = *std::localtime(&when);
  utc = *std::gmtime(&when);
#else
  localtime_r(&when, &local);
  gmtime_r(&when, &utc);
#endif
  // The two broken-down times are at most a day apart: across a year end
  // the day numbers wrap, so the day difference is taken from the years.
  int days = local.tm_yday - utc.tm_yday;
  if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
  const long long diff =
      days * 1440LL + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
  return static_cast<int>(diff);
}

}  // namespace vesk
