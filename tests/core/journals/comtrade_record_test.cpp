// The COMTRADE record read back by a reader written here from the
// standard's description of the ASCII .cfg and .dat (C37.111-2013, clauses
// on the configuration and data files), not from the writer: channels, times
// and states are checked against the journal items themselves.
#include "journals/comtrade_record.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "diagram_fixture.h"

namespace vesk {
namespace {

using test::Change;
using test::diagramBase;

// --- a small reader -------------------------------------------------------

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline yields no field after a final comma, so it is added here: "a,b," gives "a", "b" and an
  // empty third field. An empty line gives no fields at all.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

// Lines that each end in CR LF; fails on a bare LF, a missing last CR LF or
// a trailing byte such as an end-of-file mark.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    // Each line must end in CR LF. A missing terminator records a failure and stops, so text after
    // the last CR LF is never returned as a line.
    const auto end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    // A CR or LF inside a line means a bare break, and 0x1A is the end-of-file mark; any of them
    // fails the check.
    EXPECT_EQ(line.find_first_of("\r\n\x1A"), std::string::npos) << line;
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// Microseconds since 1970 of "dd/mm/yyyy,hh:mm:ss.ssssss".
std::int64_t stamp(const std::string& date, const std::string& time) {
  int d = 0, mo = 0, y = 0, h = 0, mi = 0;
  double s = 0;
  // Date fields are read in day, month, year order; the seconds are read as a double so the
  // fraction comes with them.
  EXPECT_EQ(std::sscanf(date.c_str(), "%d/%d/%d", &d, &mo, &y), 3) << date;
  EXPECT_EQ(std::sscanf(time.c_str(), "%d:%d:%lf", &h, &mi, &s), 3) << time;
  // Exactly 15 characters forces two-digit fields and six fractional digits.
  EXPECT_EQ(time.size(), 15u) << "hh:mm:ss.ssssss";
  JournalTime t;
  t.year = static_cast<std::uint16_t>(y);
  t.month = static_cast<std::uint8_t>(mo);
  t.day = static_cast<std::uint8_t>(d);
  t.hour = static_cast<std::uint8_t>(h);
  t.minute = static_cast<std::uint8_t>(mi);
  // The JournalTime seconds stay 0, so journalMilliseconds gives the whole minute, and the seconds
  // are added as microseconds rounded to nearest: "09.042000" adds 9042000.
  return journalMilliseconds(t) * 1000 + static_cast<std::int64_t>(s * 1e6 + 0.5);
}

// A digital channel line after its index: id, phase, component and normal state; -1 marks a state
// not yet read.
struct Channel {
  std::string id, phase, component;
  int normal = -1;
};

struct Record {
  std::string station, device;
  int revision = 0;
  std::vector<Channel> channels;
  double frequency = 0;
  std::int64_t endSample = 0;
  std::int64_t firstUs = 0, triggerUs = 0;
  double timeMultiplier = 0;
  std::string timeCode, localCode, quality, leapSecond;
  // per sample: number, time stamp, states
  struct Sample {
    std::int64_t number = 0, timestamp = 0;
    std::vector<int> states;
  };
  std::vector<Sample> samples;
};

// Reads the .cfg line by line in the fixed order of its fields; next() returns no fields past the
// last line, so a short file makes at() throw instead of reading beyond the vector.
Record readRecord(const std::string& cfgText, const std::string& datText) {
  Record r;
  // rfind with position 0 returns 0 only if the text starts with the UTF-8 byte-order mark.
  EXPECT_NE(cfgText.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  const auto cfg = crlfLines(cfgText);
  std::size_t n = 0;
  auto next = [&] { return n < cfg.size() ? splitFields(cfg[n++]) : std::vector<std::string>{}; };
  auto f = next();
  EXPECT_EQ(f.size(), 3u);
  r.station = f.at(0);
  r.device = f.at(1);
  r.revision = std::stoi(f.at(2));
  f = next();
  EXPECT_EQ(f.size(), 3u);
  // The line is "total,nA,nD"; stoi stops at the letter, so "4,0A,4D" gives 0 analog and 4 digital
  // channels. The record carries digital channels only.
  const int total = std::stoi(f.at(0));
  EXPECT_EQ(f.at(1).back(), 'A');
  EXPECT_EQ(f.at(2).back(), 'D');
  const int analog = std::stoi(f.at(1));
  const int digital = std::stoi(f.at(2));
  EXPECT_EQ(analog + digital, total);
  EXPECT_EQ(analog, 0);
  for (int i = 0; i < digital; ++i) {
    f = next();
    EXPECT_EQ(f.size(), 5u);
    // Channel indices start at 1 and must run in order.
    EXPECT_EQ(std::stoi(f.at(0)), i + 1);
    r.channels.push_back({f.at(1), f.at(2), f.at(3), std::stoi(f.at(4))});
  }
  r.frequency = std::stod(next().at(0));
  const int rates = std::stoi(next().at(0));
  EXPECT_EQ(rates, 0);
  // A rate count of 0 means no fixed sampling rate, so the next line gives rate 0 and the last
  // sample number.
  f = next();  // with no fixed rate: "0,endsamp"
  EXPECT_EQ(std::stod(f.at(0)), 0);
  r.endSample = std::stoll(f.at(1));
  f = next();
  r.firstUs = stamp(f.at(0), f.at(1));
  f = next();
  r.triggerUs = stamp(f.at(0), f.at(1));
  EXPECT_EQ(next().at(0), "ASCII");
  r.timeMultiplier = std::stod(next().at(0));
  f = next();
  r.timeCode = f.at(0);
  r.localCode = f.at(1);
  f = next();
  r.quality = f.at(0);
  r.leapSecond = f.at(1);
  // The last field read must be the last line of the file.
  EXPECT_EQ(n, cfg.size()) << "nothing after the last field";

  for (const auto& line : crlfLines(datText)) {
    f = splitFields(line);
    // Each data line is the sample number, the time stamp, then one 0 or 1 per digital channel;
    // there are no analog columns.
    EXPECT_EQ(f.size(), 2u + static_cast<std::size_t>(digital)) << line;
    Record::Sample s;
    s.number = std::stoll(f.at(0));
    // At most ten characters for the time stamp field.
    EXPECT_LE(f.at(1).size(), 10u);
    s.timestamp = std::stoll(f.at(1));
    for (int i = 0; i < digital; ++i) {
      const int v = std::stoi(f.at(2 + static_cast<std::size_t>(i)));
      EXPECT_TRUE(v == 0 || v == 1);
      s.states.push_back(v);
    }
    r.samples.push_back(std::move(s));
  }
  return r;
}

// --- the tests -------------------------------------------------------------

class ComtradeRecordTest : public ::testing::Test {
 protected:
  // Two blocks, by address, input count, output count and name; the comma in the first name tests
  // field cleaning.
  void SetUp() override {
    test::addBlock(blocks, 3, 4, 2, "Датчики, ячейка 5");
    test::addBlock(blocks, 10, 2, 4, "Реле");
  }
  BlockTable blocks{};
};

TEST_F(ComtradeRecordTest, BurstWithEqualMillisecondsReadsBackAsTheJournal) {
  // A burst: two sensors see the arc, an unknown row, the trip relay at the
  // same millisecond as the second sensor, then releases.
  const std::vector<Change> changes = {
      {0, 3, true, 0, 1}, {4, 3, true, 2, 1},    {4, 10, false, 1, 1}, {4, 255, false, 0, 1},
      {4, 3, true, 0, 0}, {90, 10, false, 1, 0}, {95, 3, true, 2, 0},  {95, 10, true, 0, 0},
  };
  const auto items = test::eventItems(changes);
  const auto diagram = BuildEventDiagram(items, DateRange{}, blocks);
  ComtradeHeader header;
  header.stationName = "Подстанция\t№1, ввод";
  header.utcOffsetMinutes = 180;
  const auto record = BuildComtradeRecord(diagram, header);
  // The row at address 255 belongs to no block, so it is left out and counted.
  EXPECT_EQ(record.leftOut, 1u);
  const Record r = readRecord(record.cfg, record.dat);

  // The tab is removed, and the comma becomes a semicolon because commas separate the .cfg fields.
  EXPECT_EQ(r.station, "Подстанция№1; ввод");
  EXPECT_EQ(r.device, "ВЕСК");
  EXPECT_EQ(r.revision, 2013);
  ASSERT_EQ(r.channels.size(), 4u);
  // Channels run by block address, inputs before outputs, and only signals that have rows appear:
  // block 3 inputs 0 and 2, block 10 input 0 and output 1.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"[ВХОД01] IN0", "[003] Датчики; ячейка 5"},
      {"[ВХОД03] IN2", "[003] Датчики; ячейка 5"},
      {"[ВХОД01] IN0", "[010] Реле"},
      {"[ВЫХОД02] OUT1", "[010] Реле"}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(r.channels[i].id, names[i].first);
    EXPECT_EQ(r.channels[i].component, names[i].second);
    EXPECT_EQ(r.channels[i].phase, "");
    EXPECT_EQ(r.channels[i].normal, 0);
  }
  EXPECT_EQ(r.frequency, 50);
  EXPECT_EQ(r.timeMultiplier, 1000);
  // An offset of 180 minutes is written as whole hours, "+3".
  EXPECT_EQ(r.timeCode, "+3");
  EXPECT_EQ(r.localCode, "+3");
  EXPECT_EQ(r.quality, "F");
  EXPECT_EQ(r.leapSecond, "3");

  // One sample before the range and one per known row.
  ASSERT_EQ(r.samples.size(), 8u);
  EXPECT_EQ(r.endSample, 8);
  // The first sample lies 1 ms before the first row; the trigger is the first input activation, at
  // 0 ms.
  EXPECT_EQ(r.firstUs, (diagramBase() - 1) * 1000);
  EXPECT_EQ(r.triggerUs, diagramBase() * 1000);  // the first activation

  // The states each channel had, replayed from the items in journal order
  // (this journal is already in time order).
  std::map<std::pair<std::string, std::string>, int> channelOf;
  for (std::size_t i = 0; i < r.channels.size(); ++i)
    channelOf[{r.channels[i].component.substr(0, 5), r.channels[i].id}] = static_cast<int>(i);
  std::vector<int> state(r.channels.size());
  std::vector<bool> seen(r.channels.size());
  for (const Change& c : changes) {
    if (c.address == 255) continue;
    const std::string id = fmt::format("[{}{:02d}] {}{}", c.input ? "ВХОД" : "ВЫХОД", c.number + 1,
                                       c.input ? "IN" : "OUT", c.number);
    const int ch = channelOf.at({fmt::format("[{:03d}]", c.address), id});
    // The state before the range is the opposite of each channel's first change: block 3 input 0
    // first turns on, so it starts at 0.
    if (!seen[static_cast<std::size_t>(ch)]) state[static_cast<std::size_t>(ch)] = c.state ? 0 : 1;
    seen[static_cast<std::size_t>(ch)] = true;
  }
  EXPECT_EQ(r.samples[0].states,
            state);  // before the range: opposite of each first row
  EXPECT_EQ(r.samples[0].timestamp, 0);
  std::size_t sample = 1;
  for (const Change& c : changes) {
    if (c.address == 255) continue;
    const std::string id = fmt::format("[{}{:02d}] {}{}", c.input ? "ВХОД" : "ВЫХОД", c.number + 1,
                                       c.input ? "IN" : "OUT", c.number);
    state[static_cast<std::size_t>(channelOf.at({fmt::format("[{:03d}]", c.address), id}))] =
        c.state;
    const auto& s = r.samples.at(sample);
    // Sample numbers start at 1, and sample 0 is the one before the range, so index i carries
    // number i + 1.
    EXPECT_EQ(s.number, static_cast<std::int64_t>(sample + 1));
    // The sample's time: first sample + time stamp × multiplier (µs).
    EXPECT_EQ(r.firstUs + s.timestamp * static_cast<std::int64_t>(r.timeMultiplier),
              (diagramBase() + c.ms) * 1000);
    EXPECT_EQ(s.states, state) << "sample " << s.number;
    ++sample;
  }
}

TEST_F(ComtradeRecordTest, NoActivationTriggersOnTheFirstRow) {
  const auto items = test::eventItems({{7, 10, false, 0, 0}, {9, 3, true, 1, 0}});
  // The rows are an output release and then an input release, so no input activates. The default
  // header has no UTC offset, and the empty .dat gives no samples.
  const auto r =
      readRecord(BuildComtradeRecord(BuildEventDiagram(items, DateRange{}, blocks), {}).cfg, "");
  // With no activation, the trigger falls on the first row, at 7 ms.
  EXPECT_EQ(r.triggerUs, (diagramBase() + 7) * 1000);
  EXPECT_EQ(r.timeCode, "0");
}

TEST_F(ComtradeRecordTest, EmptyRangeAndTooLongRangeAreRefused) {
  const auto unknownOnly = test::eventItems({{0, 255, true, 0, 1}});
  try {
    // A journal of unknown rows only leaves no rows, so the build throws with the no-rows text.
    BuildComtradeRecord(BuildEventDiagram(unknownOnly, DateRange{}, blocks), {});
    ADD_FAILURE() << "a record without rows";
  } catch (const ComtradeError& e) {
    EXPECT_STREQ(e.what(), kComtradeNoRowsText);
  }
  const std::int64_t limit = kComtradeMaxTimestamp;  // 115 days and a bit
  // Time stamps count milliseconds from the first sample, 1 ms before the first row. A last row at
  // limit − 1 ms therefore has time stamp limit and is accepted, while a last row at limit ms has
  // limit + 1 and throws.
  const auto fits = test::eventItems({{0, 3, true, 0, 1}, {limit - 1, 3, true, 0, 0}});
  EXPECT_NO_THROW(BuildComtradeRecord(BuildEventDiagram(fits, DateRange{}, blocks), {}));
  const auto tooLong = test::eventItems({{0, 3, true, 0, 1}, {limit, 3, true, 0, 0}});
  EXPECT_THROW(BuildComtradeRecord(BuildEventDiagram(tooLong, DateRange{}, blocks), {}),
               ComtradeError);
}

TEST(ComtradeTextTest, FieldsOffsetsAndTimes) {
  // Control bytes, DEL, CR and LF are removed, and the comma becomes a semicolon.
  EXPECT_EQ(comtradeField("a,b\x01\x7F\r\nc", 64), "a;bc");
  EXPECT_EQ(comtradeField("x\xC2\x85y", 64), "xy");  // a C1 control
  std::string seventy;
  for (int i = 0; i < 70; ++i) seventy += "Ж";
  std::string sixtyFour;
  for (int i = 0; i < 64; ++i) sixtyFour += "Ж";
  // Each "Ж" is two bytes in UTF-8, so the cut to 64 counts characters: 70 become 64, not 32.
  EXPECT_EQ(comtradeField(seventy, 64), sixtyFour);  // characters, not bytes
  EXPECT_EQ(comtradeOffsetText(0), "0");
  EXPECT_EQ(comtradeOffsetText(180), "+3");
  EXPECT_EQ(comtradeOffsetText(-300), "-5");
  // An offset that is not whole hours gets the minutes after "h"; the sign applies to both parts.
  EXPECT_EQ(comtradeOffsetText(330), "+5h30");
  EXPECT_EQ(comtradeOffsetText(-210), "-3h30");
  EXPECT_EQ(comtradeTimeText(diagramBase() + 42), "07/03/2024,14:05:09.042000");
}

TEST(ComtradeFileTest, OutExtensionIsReplacedAndBothFilesWritten) {
  // The random suffix keeps runs from sharing a directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vesk-comtrade-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  ComtradeRecord record;
  record.cfg = "c\r\n";
  record.dat = "d\r\n";
  // The ".ke5" extension is replaced by ".cfg" and ".dat", and the directory ends up with exactly
  // those two files.
  SaveComtradeRecord(dir / "rec.ke5", record);
  auto read = [](const std::filesystem::path& p) {
    // Binary mode keeps the CR LF bytes exactly as written.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(dir / "rec.cfg"), "c\r\n");
  EXPECT_EQ(read(dir / "rec.dat"), "d\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  // A path whose directories do not exist throws, and no file appears in the test directory.
  EXPECT_THROW(SaveComtradeRecord(dir / "no" / "such" / "rec", record), std::runtime_error);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesk
