/*
 * Tests three things: how logic-transfer text is parsed into LogicTransferFile records, how such a
 * file is loaded from disk, and how WriteModuleLogic sends one record to a module over a TSprintM
 * link. FakeDevice stands in for the serial port. It logs every request, answers it at once into
 * an inbox that later reads drain, and advances the shared TestClock only when a read finds the
 * inbox empty, so link time-outs pass without real waiting. Bench builds the clock, device, link,
 * recorded messages and two progress bars. The write tests then check the device's request log,
 * split into setting writes, object writes and object reads.
 */
#include "logic/logic_transfer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "text/cp1251.h"

namespace vesk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Time stands still at 0 unless a test or FakeDevice::read moves `now`, which the link and the
// device share by reference.
class TestClock final : public MillisecondClock {
 public:
  std::uint64_t nowMs() override { return now; }
  std::uint64_t now = 0;
};

// A control unit with CAN modules behind it, over an in-memory USB port:
// keeps internal settings and module objects, and can be told to refuse a
// write, stay silent on a read, or hand back one packet altered.
class FakeDevice final : public SerialPort {
 public:
  // Setting 29 starts at byte 0 = 0, the value the bit-rate tests expect to find again after a
  // transfer.
  explicit FakeDevice(TestClock& clock) : clock_(clock) { settings[29][0] = 0; }

  bool open(const std::string&) override { return true; }
  bool applySettings(const LineSettings&) override { return true; }
  bool applyTimeouts(const PortTimeouts&) override { return true; }
  bool setQueueSizes(std::size_t, std::size_t) override { return true; }
  // Drops any reply bytes not yet read; the flag argument is ignored.
  bool purge(bool) override {
    inbox_.clear();
    return true;
  }
  bool clearErrors(PortStatus&) override { return true; }
  void close() override {}
  bool isOpen() const override { return true; }

  // The request is logged before it is answered, so refused and unanswered requests still show up
  // in `requests`; a reply replaces, not appends to, whatever is still in the inbox.
  IoResult write(std::span<const std::uint8_t> bytes) override {
    const Bytes request(bytes.begin(), bytes.end());
    requests.push_back(request);
    if (auto reply = answer(request)) inbox_.assign(reply->begin(), reply->end());
    return {IoStatus::Ok, bytes.size()};
  }
  // Copies as many queued bytes as fit and leaves the rest for the next read, so a reply may
  // arrive over several reads.
  IoResult read(std::span<std::uint8_t> into) override {
    if (inbox_.empty()) {
      clock_.now += 2;  // the short read time-out of the real port
      return {IoStatus::Ok, 0};
    }
    std::size_t n = 0;
    while (n < into.size() && !inbox_.empty()) {
      into[n++] = inbox_.front();
      inbox_.pop_front();
    }
    return {IoStatus::Ok, n};
  }

  // Keyed by setting number; `answer` uses operator[], so a setting never written reads back as 32
  // zero bytes.
  std::map<std::uint8_t, FrameData> settings;
  // Keyed by (node address, 16-bit object index), again zero-filled on first touch.
  std::map<std::pair<std::uint8_t, std::uint16_t>, FrameData> objects;
  // Faults keyed by object index; nullopt means no fault, and each applies to every request for
  // that index, not just the first.
  std::optional<std::uint16_t> refuseWriteOf, silentReadOf, alterReadOf;
  // Marks setting reads refused while still returning the stored data.
  bool refuseSettingRead = false;
  // Every request in the order it was written, whatever its kind.
  std::vector<Bytes> requests;

  // The requests of one kind, in order.
  std::vector<Bytes> settingWrites() const { return select([](const Bytes& r) { return r[0] == 0x7F && r[1] == 7; }); }
  // First byte 1..0x7E is a node address, so a write aimed at node 0 is never counted here.
  std::vector<Bytes> objectWrites() const { return select([](const Bytes& r) { return r[0] > 0 && r[0] < 0x7F; }); }
  // 0xFF is the setting-read marker, so it is excluded from object reads.
  std::vector<Bytes> objectReads() const { return select([](const Bytes& r) { return r[0] >= 0x80 && r[0] != 0xFF; }); }

 private:
  // Keeps the request log's order, which the "last request" checks depend on.
  template <typename F>
  std::vector<Bytes> select(F f) const {
    std::vector<Bytes> out;
    for (const Bytes& r : requests)
      if (f(r)) out.push_back(r);
    return out;
  }

  // Tells requests apart by their first bytes, checked in this order: 0xFF with byte 3 = 4 is a
  // read of setting r[1]; 0x7F with byte 1 = 7 writes setting r[3]; any other first byte below
  // 0x80 writes an object on node r[0]; everything else reads an object on node r[0] - 0x80. The
  // reply echoes the four header bytes. For example, {0x98, 0x02, 0x50, ...} reads node 24, index
  // 0x5002.
  std::optional<Bytes> answer(const Bytes& r) {
    Frame39 reply{};
    std::copy_n(r.begin(), 4, reply.begin());
    FrameData data{};
    // Little-endian bytes 1 and 2: 0x02, 0x50 give 0x5002.
    const std::uint16_t index = static_cast<std::uint16_t>(r[1] | r[2] << 8);
    if (r[0] == 0xFF && r[3] == 4) {
      data = settings[r[1]];
      // A refused setting read still carries the setting's data; only the code byte marks it
      // refused.
      if (refuseSettingRead) reply[frame::kCode] = frame::kStatusRefused;
    } else if (r[0] == 0x7F && r[1] == 7) {
      // Unlike a setting read, the setting number of a write is in byte 3, and the 32 data bytes
      // replace the stored setting whole.
      std::copy_n(r.begin() + frame::kData, 32, settings[r[3]].begin());
    } else if (r[0] < 0x80) {
      // A refused write stores nothing, so a read of that index would return zeros.
      if (refuseWriteOf == index) reply[frame::kCode] = frame::kStatusRefused;
      else std::copy_n(r.begin() + frame::kData, 32, objects[{r[0], index}].begin());
    } else {
      // No reply is queued, so the link's following reads find an empty inbox and the clock runs
      // on toward its time-out.
      if (silentReadOf == index) return std::nullopt;
      data = objects[{static_cast<std::uint8_t>(r[0] - 0x80), index}];
      // Only the copy sent back is altered; the stored object keeps what was written, so the
      // read-back no longer matches.
      if (alterReadOf == index) data[3] ^= 0x40;
    }
    std::copy(data.begin(), data.end(), reply.begin() + frame::kData);
    sealReply(reply, false, 0);
    return Bytes(reply.begin(), reply.end());
  }

  // The same clock the link uses, so time spent on empty reads is seen by the link.
  TestClock& clock_;
  std::deque<std::uint8_t> inbox_;
};

// The address text is whatever follows "LOGIC", up to the space, and is parsed by
// ParseTransferText.
std::string header(const std::string& address, const std::string& name) {
  return "LOGIC" + address + " " + name + "\n";
}

LogicTransferFile parse(const std::string& text) {
  LogicTransferFile f;
  ParseTransferText(text, f);
  return f;
}

TEST(LogicTransferFile, HeadersAndDataLines) {
  // Each data line becomes two little-endian bytes, and lines may end in CRLF.
  std::string text = "5\n" + header("0024", "Module A");  // data before the first header is ignored
  for (int v = 1; v <= 17; ++v) text += std::to_string(v) + "\r\n";
  // The second header's address "abcd" is no number; the third header has an empty name and no
  // data lines.
  text += header("abcd", "Без адреса") + "-1\n70000\nx\n\n" + header("0007", "");
  const LogicTransferFile f = parse(text);
  ASSERT_EQ(f.count, 3u);
  // Each line is the name followed by the address in decimal, without leading zeros, in brackets.
  EXPECT_EQ(f.lines, (std::vector<std::string>{"Module A [24]", "Без адреса [0]", " [7]"}));
  const auto& a = f.records[0];
  EXPECT_EQ(a.address, 24);
  // 17 lines × 2 bytes = 34.
  EXPECT_EQ(a.length, 34);
  // With 16 data bytes per packet, 34 bytes need 3 packets: 16 + 16 + 2.
  EXPECT_EQ(transferPacketCount(a), 3u);
  EXPECT_EQ(a.data[0], 1);
  EXPECT_EQ(a.data[1], 0);
  // Byte 32 is the low byte of the 17th line.
  EXPECT_EQ(a.data[32], 17);
  const auto& b = f.records[1];
  EXPECT_EQ(b.address, 0);
  EXPECT_EQ(b.length, 8);  // -1, 70000, a non-number and an empty line
  // -1 keeps its low 16 bits 0xFFFF; 70000 = 0x11170 keeps 0x1170, stored low byte first as 0x70,
  // 0x11; "x" and the empty line give 0.
  EXPECT_EQ(Bytes(b.data.begin(), b.data.begin() + 8), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0, 0, 0, 0}));
  EXPECT_EQ(f.records[2].length, 0);
  // A record with no data lines needs no packets at all.
  EXPECT_EQ(transferPacketCount(f.records[2]), 0u);

  // The length byte holds 127 data lines at most; 128 would count as 0 bytes
  // and 129 would wrap over the start, so such a file is refused whole and
  // the records loaded before stay.
  const auto lines = [](int count) {
    // One header at address 1 followed by `count` numbered lines.
    std::string text = header("0001", "W");
    for (int v = 1; v <= count; ++v) text += std::to_string(v) + "\n";
    return text;
  };
  LogicTransferFile w = parse(lines(127));
  // 127 × 2 = 254 bytes, the most the length byte can hold in whole lines.
  EXPECT_EQ(w.records[0].length, 254);
  EXPECT_EQ(w.records[0].data[252], 127);
  for (int count : {128, 129}) {
    // The same `w` is passed in, so the checks below show that a refused text leaves the earlier
    // record as it was.
    EXPECT_THROW(ParseTransferText(lines(count), w), std::runtime_error) << count;
    EXPECT_EQ(w.count, 1u);
    EXPECT_EQ(w.records[0].length, 254);
  }

  // Windows-1251 names, and an address too large for a node.
  const LogicTransferFile c = parse(utf8ToCp1251(header("0012", "Модуль")) + header("9999", "Z"));
  EXPECT_EQ(c.lines[0], "Модуль [12]");
  EXPECT_EQ(c.records[1].address, 0);

  // A UTF-8 byte-order mark is no character of the first header, and a
  // lone CR ends a line like LF does.
  const LogicTransferFile m = parse("\xEF\xBB\xBFLOGIC0024 Модуль\r5\r\r6\rLOGIC0003 B");
  EXPECT_EQ(m.lines, (std::vector<std::string>{"Модуль [24]", "B [3]"}));
  EXPECT_EQ(m.records[0].length, 6);
  EXPECT_EQ(Bytes(m.records[0].data.begin(), m.records[0].data.begin() + 6), (Bytes{5, 0, 0, 0, 6, 0}));
}

TEST(LogicTransferFile, MoreRecordsThanTheWriterHoldsAreRefused) {
  LogicTransferFile f;
  ParseTransferText(header("0005", "Old") + "1\n", f);
  std::string big;
  // 112 headers in one text; the refusal must leave the one record loaded before.
  for (int r = 0; r < 112; ++r) big += header("0001", "M" + std::to_string(r));
  EXPECT_THROW(ParseTransferText(big, f), std::runtime_error);
  EXPECT_EQ(f.count, 1u);
  EXPECT_EQ(f.lines[0], "Old [5]");
}

TEST(LogicTransferFile, LoadFromDisk) {
  // The process id in the folder name keeps parallel test runs apart.
  const auto dir = std::filesystem::temp_directory_path() / ("vesk_tmd_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "a.tmd";
  // 258 = 0x0102, stored as 0x02, 0x01, so data[1] is 1.
  std::ofstream(path) << header("0024", "Module A") << "258\n";
  LogicTransferFile f;
  RecordingMessages messages;
  EXPECT_TRUE(LoadTransferFile(path, f, messages));
  EXPECT_EQ(f.records[0].data[1], 1);
  // A missing file empties `f` and posts exactly one information message.
  EXPECT_FALSE(LoadTransferFile(dir / "missing.tmd", f, messages));
  EXPECT_EQ(f.count, 0u);
  EXPECT_TRUE(f.lines.empty());
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Конфигуратор ВЕСК");
  EXPECT_EQ(messages.entries[0].text, "Файл не найден");
  EXPECT_EQ(messages.entries[0].icon, MessageIcon::Information);
  std::filesystem::remove_all(dir);
}

// Members are built in declaration order, so the clock exists before the device and the link that
// hold references to it.
struct Bench {
  TestClock clock;
  FakeDevice device{clock};
  TSprintM link{device, clock};
  RecordingMessages messages;
  PlainProgress writeBar, readBar;
  Bench() {
    link.PortName = "(test)";
    // Marks the link connected so WriteModuleLogic goes straight to the transfer without asking
    // for a connection.
    link.Connected = 1;
    device.settings[29][0] = 0;
    // Bytes 1..31 get distinct values so the tests can see they are written back exactly as read.
    for (std::size_t b = 1; b < 32; ++b) device.settings[29][b] = static_cast<std::uint8_t>(0xA0 + b);
  }
  // The rate defaults to 1, the value setting 29 is switched to for the transfer.
  TransferOutcome write(const LogicTransferRecord& record, std::uint8_t rate = 1) {
    return WriteModuleLogic(link, record, rate, messages, {&writeBar, &readBar});
  }
};

// Values up to 17 × 1000 = 17000 fit in 16 bits, and the address is written as four digits.
LogicTransferRecord seventeenLines(std::uint8_t address = 24) {
  std::string text = header(fmt::format("{:04d}", address), "Module A");
  for (int v = 1; v <= 17; ++v) text += std::to_string(v * 1000) + "\n";
  LogicTransferFile f;
  ParseTransferText(text, f);
  // Byte 40 lies in the third packet (bytes 32..47) although the length is 34, so a packet carries
  // 16 bytes of `data` whatever the length.
  f.records[0].data[40] = 0xEE;  // beyond the length: still sent in the last packet
  return f.records[0];
}

TEST(WriteModuleLogic, WritesPacketsReadsBackAndRestoresTheBitRate) {
  Bench bench;
  const LogicTransferRecord record = seventeenLines();
  EXPECT_EQ(bench.write(record), TransferOutcome::Written);

  const auto writes = bench.device.objectWrites();
  ASSERT_EQ(writes.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(writes[k][0], 24);
    // Packet k goes to object index 0x5002 + k: 0x5002, 0x5003, 0x5004.
    EXPECT_EQ(writes[k][1] | writes[k][2] << 8, 0x5002 + static_cast<int>(k));
    EXPECT_EQ(writes[k][3], 15);
    EXPECT_EQ(writes[k][4], 16);
    // Bytes 5..20 of packet k are record bytes 16k..16k+15.
    EXPECT_TRUE(std::equal(writes[k].begin() + 5, writes[k].begin() + 21, record.data.begin() + 16 * k));
    // The other 16 bytes of the 32-byte data field are zero.
    EXPECT_TRUE(std::all_of(writes[k].begin() + 21, writes[k].begin() + 37, [](auto b) { return b == 0; }));
  }
  // Data byte 8 of the third packet is record byte 32 + 8 = 40.
  EXPECT_EQ(writes[2][5 + 8], 0xEE);
  EXPECT_EQ(bench.device.objectReads().size(), 3u);
  // One read-back per packet, sent to node 24 + 0x80 = 0x98.
  EXPECT_EQ(bench.device.objectReads()[0][0], 24 + 0x80);

  // Setting 29 goes to 1 for the transfer and back to 0 after, the other
  // 31 bytes as read.
  const auto settingWrites = bench.device.settingWrites();
  ASSERT_EQ(settingWrites.size(), 2u);
  EXPECT_EQ(settingWrites[0][3], 29);
  EXPECT_EQ(settingWrites[0][5], 1);
  EXPECT_EQ(settingWrites[1][5], 0);
  // Restoring setting 29 is the very last request, after all read-backs.
  EXPECT_EQ(bench.device.requests.back(), settingWrites[1]);
  EXPECT_EQ(bench.device.settings[29][0], 0);
  EXPECT_EQ(bench.device.settings[29][31], 0xA0 + 31);

  // The write bar's maximum is the packet count.
  EXPECT_EQ(bench.writeBar.maximum(), 3);
  EXPECT_EQ(bench.writeBar.position(), 3);
  EXPECT_EQ(bench.readBar.position(), 3);
  ASSERT_EQ(bench.messages.entries.size(), 1u);
  EXPECT_EQ(bench.messages.entries[0].title, "Конфигуратор ВЕСК");
  EXPECT_EQ(bench.messages.entries[0].text, "Данные записаны");
  EXPECT_EQ(bench.messages.entries[0].icon, MessageIcon::Information);
}

TEST(WriteModuleLogic, FailuresStopTheTransferAndStillRestoreTheBitRate) {
  struct Case {
    const char* what;
    std::function<void(FakeDevice&, LogicTransferRecord&)> setUp;
    TransferOutcome outcome;
    const char* text;
    std::size_t writes, reads;
    int writePosition, readPosition;
  };
  // Traced for the 3-packet record. A refused second packet gives 2 writes, no reads, and the
  // write bar at 1. Address 0 sends no packet. With the second read silent, the first read
  // succeeds and the read bar stops at 1. A third packet altered on read-back is found only after
  // all 3 reads. An empty record sends nothing and still counts as written.
  const std::vector<Case> cases = {
      {"second packet refused", [](FakeDevice& d, LogicTransferRecord&) { d.refuseWriteOf = 0x5003; },
       TransferOutcome::WriteFailed, "Ошибка при записи", 2, 0, 1, 0},
      {"address 0", [](FakeDevice&, LogicTransferRecord& r) { r.address = 0; },
       TransferOutcome::WriteFailed, "Ошибка при записи", 0, 0, 0, 0},
      {"no answer to a read", [](FakeDevice& d, LogicTransferRecord&) { d.silentReadOf = 0x5003; },
       TransferOutcome::ReadFailed, "Ошибка при чтении", 3, 2, 3, 1},
      {"one packet read back wrong", [](FakeDevice& d, LogicTransferRecord&) { d.alterReadOf = 0x5004; },
       TransferOutcome::Mismatch, "Данные записаны с ошибкой. Повторите запись", 3, 3, 3, 3},
      {"empty record", [](FakeDevice&, LogicTransferRecord& r) { r.length = 0; },
       TransferOutcome::Written, "Данные записаны", 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    Bench bench;
    LogicTransferRecord record = seventeenLines();
    k.setUp(bench.device, record);
    EXPECT_EQ(bench.write(record), k.outcome) << k.what;
    EXPECT_EQ(bench.device.objectWrites().size(), k.writes) << k.what;
    // A silent read is tried twice by the link.
    const std::size_t reads = bench.device.objectReads().size();
    // The one extra read is the link's retry of the silent read.
    EXPECT_EQ(reads, k.reads + (bench.device.silentReadOf ? 1 : 0)) << k.what;
    EXPECT_EQ(bench.writeBar.position(), k.writePosition) << k.what;
    EXPECT_EQ(bench.readBar.position(), k.readPosition) << k.what;
    ASSERT_EQ(bench.messages.entries.size(), 1u) << k.what;
    EXPECT_EQ(bench.messages.entries[0].text, k.text) << k.what;
    // Every outcome other than Written is reported with the error icon.
    EXPECT_EQ(bench.messages.entries[0].icon,
              k.outcome == TransferOutcome::Written ? MessageIcon::Information : MessageIcon::Error);
    const auto settingWrites = bench.device.settingWrites();
    // Whichever way the transfer ends, setting 29 is written exactly twice and the restoring write
    // comes last.
    ASSERT_EQ(settingWrites.size(), 2u) << k.what;
    EXPECT_EQ(bench.device.requests.back(), settingWrites[1]) << k.what;
    EXPECT_EQ(bench.device.settings[29][0], 0) << k.what;
  }
}

TEST(WriteModuleLogic, BitRateSettingHandling) {
  // Already at the chosen rate: read before, written with the same value after.
  Bench same;
  // The device is already at rate 1, the rate asked for.
  same.device.settings[29][0] = 1;
  EXPECT_EQ(same.write(seventeenLines(), 1), TransferOutcome::Written);
  // No switch is written before the transfer, only the closing write that puts back the value
  // read.
  ASSERT_EQ(same.device.settingWrites().size(), 1u);
  EXPECT_EQ(same.device.settingWrites()[0][5], 1);
  EXPECT_EQ(same.device.requests.back(), same.device.settingWrites()[0]);

  // Setting 29 unreadable: nothing is sent and setting 29 is never written.
  Bench unreadable;
  // The setting read fails before any packet, so there is no value to restore and nothing is
  // written at all.
  unreadable.device.refuseSettingRead = true;
  EXPECT_EQ(unreadable.write(seventeenLines()), TransferOutcome::ReadFailed);
  EXPECT_TRUE(unreadable.device.settingWrites().empty());
  EXPECT_TRUE(unreadable.device.objectWrites().empty());
  ASSERT_EQ(unreadable.messages.entries.size(), 1u);
  EXPECT_EQ(unreadable.messages.entries[0].text, "Ошибка при чтении");
}

TEST(WriteModuleLogic, AsksForAConnectionFirst) {
  Bench bench;
  bench.link.Connected = 0;
  int asked = 0;
  // The connect callback gets the link; returning false gives NotConnected without sending
  // anything or posting a message.
  EXPECT_EQ(WriteModuleLogic(bench.link, seventeenLines(), 1, bench.messages, {},
                             [&](TSprintM&) { return ++asked, false; }),
            TransferOutcome::NotConnected);
  // With no callback given, an unconnected link also gives NotConnected.
  EXPECT_EQ(WriteModuleLogic(bench.link, seventeenLines(), 1, bench.messages),
            TransferOutcome::NotConnected);
  EXPECT_TRUE(bench.device.requests.empty());
  EXPECT_TRUE(bench.messages.entries.empty());
  // This callback connects the link and returns true, so the transfer goes on and succeeds.
  EXPECT_EQ(WriteModuleLogic(bench.link, seventeenLines(), 1, bench.messages, {},
                             [&](TSprintM& l) { return ++asked, l.Connected = 1, true; }),
            TransferOutcome::Written);
  // Only the two calls with a callback asked; the call without one did not.
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace vesk
