// The device command set: request bytes, status checks, Busy, progress and
// the frame sequences of the multi-frame commands.
#include <gtest/gtest.h>

#include <numeric>

#include "common/crc16.h"
#include "scripted_port.h"

namespace vesk::testing {
namespace {

class CommandTest : public ::testing::Test {
 protected:
  // Every test talks to a FakeUnit through a ScriptedPort that logs each written frame. header and
  // data slice those logged requests.
  void SetUp() override {
    link.PortName = "(COM3)x";
    link.Connected = 1;
    link.Progress = &progress;
    // Tests reshape the replies by changing unit.data or unit.status, or wrap responder to drop
    // them.
    port.responder = unit.responder();
  }
  // Header of the n-th written frame: Node, Param1..3, Code.
  Bytes header(std::size_t n) const {
    // innerFrame strips the port framing. The inner frame is 37 bytes followed by a two-byte CRC,
    // which the password test reads at offsets 37 and 38.
    const Bytes f = innerFrame(port.writes.at(n));
    return Bytes(f.begin(), f.begin() + 5);
  }
  Bytes data(std::size_t n) const {
    const Bytes f = innerFrame(port.writes.at(n));
    // The 32 bytes after the header carry the payload of a request.
    return Bytes(f.begin() + 5, f.begin() + 37);
  }

  ManualClock clock;
  ScriptedPort port{clock};
  FakeUnit unit;
  PlainProgress progress;
  TSprintM link{port, clock};
};

FrameData pattern(std::uint8_t start) {
  FrameData d{};
  // Consecutive bytes from start, wrapping past 0xFF: pattern(0x40) gives 0x40, 0x41 and so on.
  std::iota(d.begin(), d.end(), start);
  return d;
}

// One call of each single-frame command and the header it must send.
struct SingleFrame {
  const char* name;
  std::function<ResultCode(TSprintM&)> call;
  Bytes header;
  bool sendsSource;    // data bytes are the pattern(0x40) source
  // True when a reply status of 1 fails the command, as the status test below checks.
  bool checksStatus;
};

std::vector<SingleFrame> singleFrames() {
  // Static so the capture-free lambdas can write to them; source is captured by value instead.
  static FrameData sink{};
  static std::uint8_t flag = 0;
  const FrameData source = pattern(0x40);
  // Headers are Node, Param1..3, Code. ReadNodeObject(5, 0x5002, 3, 4) sends node 5 as 0x85, while
  // the write sends 0x05, and index 0x5002 goes low byte first as 0x02, 0x50. ReadDesignFileSize
  // returns a size, so it is wrapped to turn a nonzero size into kSuccess.
  return {
      {"ReadUnitSetting", [](TSprintM& l) { return l.ReadUnitSetting(29, sink); },
       {0xFF, 29, 0x00, 0x04, 0xE0}, false, true},
      {"WriteUnitSetting", [source](TSprintM& l) { return l.WriteUnitSetting(29, source); },
       {0x7F, 0x07, 0x00, 29, 0xE0}, true, true},
      {"ReadNodeObject", [](TSprintM& l) { return l.ReadNodeObject(5, 0x5002, 3, 4, sink); },
       {0x85, 0x02, 0x50, 0x03, 0x04}, false, false},
      {"WriteNodeObject",
       [source](TSprintM& l) { return l.WriteNodeObject(5, 0x5002, 3, 4, source); },
       {0x05, 0x02, 0x50, 0x03, 0x04}, true, true},
      {"ReadClock", [](TSprintM& l) { return l.ReadClock(sink); }, {0xFF, 0, 0, 0x05, 0xE0},
       false, true},
      {"WriteClock", [source](TSprintM& l) { return l.WriteClock(source); },
       {0x7F, 0x08, 0, 0, 0xE0}, true, true},
      {"ReadEventJournalDates", [](TSprintM& l) { return l.ReadEventJournalDates(sink); },
       {0xFF, 0, 0, 0x06, 0xE0}, false, true},
      {"ReadEventJournalCounts", [](TSprintM& l) { return l.ReadEventJournalCounts(sink); },
       {0xFF, 0, 0, 0x07, 0xE0}, false, true},
      {"ReadFaultJournalDates", [](TSprintM& l) { return l.ReadFaultJournalDates(sink); },
       {0xFF, 0, 0, 0x08, 0xE0}, false, true},
      {"ReadFaultJournalCounts", [](TSprintM& l) { return l.ReadFaultJournalCounts(sink); },
       {0xFF, 0, 0, 0x09, 0xE0}, false, true},
      {"ReadPanelState", [](TSprintM& l) { return l.ReadPanelState(sink); },
       {0xFF, 0, 0, 0x0A, 0xE0}, false, true},
      {"ReadPasswordRequired", [](TSprintM& l) { return l.ReadPasswordRequired(flag); },
       {0xFF, 0, 0, 0x0B, 0xE0}, false, false},
      {"ResetIndication", [](TSprintM& l) { return l.ResetIndication(); },
       {0x7F, 0x05, 0, 0, 0xE0}, false, false},
      {"ReadDesignFileSize",
       [](TSprintM& l) { return l.ReadDesignFileSize() != 0 ? kSuccess : kFailure; },
       {0xFF, 0, 0, 0x03, 0x84}, false, true},
  };
}

TEST_F(CommandTest, SingleFrameRequestsAndPasswordPrefix) {
  // Every reply carries 1, 2, 3, so ReadDesignFileSize sees a nonzero size and succeeds.
  unit.data = [](std::size_t, const Bytes&) { return FrameData{1, 2, 3}; };
  for (const auto& c : singleFrames()) {
    port.writes.clear();
    // Leftovers from an earlier reply must not leak into the checked bytes.
    link.FrameArea.fill(0xEE);
    // With a password required, every command except ReadPasswordRequired folds 4321 into its CRC.
    link.PasswordRequired = 1;
    link.Password = 4321;
    ASSERT_EQ(c.call(link), kSuccess) << c.name;
    ASSERT_EQ(port.writes.size(), 1u) << c.name;
    EXPECT_EQ(header(0), c.header) << c.name;
    if (c.sendsSource) {
      const FrameData expected = pattern(0x40);
      EXPECT_EQ(data(0), Bytes(expected.begin(), expected.end())) << c.name;
    }
    const Bytes f = innerFrame(port.writes[0]);
    const std::span<const std::uint8_t, 37> frame(f.data(), 37);
    const std::uint16_t plain = frameCrc(frame, false, 0);
    const std::uint16_t withPassword = frameCrc(frame, true, 4321);
    // The sent CRC sits low byte first, right after the 37-byte frame.
    const std::uint16_t sent = static_cast<std::uint16_t>(f[37] | (f[38] << 8));
    if (std::string(c.name) == "ReadPasswordRequired") {
      EXPECT_EQ(sent, plain) << c.name;
    } else {
      EXPECT_EQ(sent, withPassword) << c.name;
      EXPECT_NE(sent, plain) << c.name;
    }
    EXPECT_EQ(link.Busy, 0) << c.name;
  }
}

TEST_F(CommandTest, StatusOneOverUsbFailsOnlyTheCommandsThatCheckIt) {
  // Every reply now has status 1, and commands with checksStatus false must still succeed.
  unit.status = 1;
  unit.data = [](std::size_t, const Bytes&) { return FrameData{9, 9, 9}; };
  for (const auto& c : singleFrames()) {
    EXPECT_EQ(c.call(link), c.checksStatus ? kFailure : kSuccess) << c.name;
  }
  // A refused node object read still hands over the 32 data bytes.
  FrameData out{};
  EXPECT_EQ(link.ReadNodeObject(3, 1, 0, 1, out), kSuccess);
  EXPECT_EQ(out[0], 9);
}

TEST_F(CommandTest, ConnectionTestChecksumIgnoresThePassword) {
  std::uint8_t flag = 0;
  unit.data = [](std::size_t, const Bytes&) { return FrameData{1}; };
  ASSERT_EQ(link.ReadPasswordRequired(flag), kSuccess);
  // The reply's first byte, 1, is handed back as the flag.
  EXPECT_EQ(flag, 1);
  // Unset request bytes carry what the last reply left, so zeroing FrameArea restores the state of
  // the first request. The two frames can then differ only through the password.
  link.FrameArea.fill(0);
  link.PasswordRequired = 1;
  link.Password = 9999;
  ASSERT_EQ(link.ReadPasswordRequired(flag), kSuccess);
  // Byte-identical frames show that PasswordRequired and Password do not enter this command's CRC.
  EXPECT_EQ(port.writes[0], port.writes[1]);
}

TEST_F(CommandTest, RefusedWithoutSendingWhenDisconnectedBusyOrNodeZero) {
  std::vector<std::uint8_t> big(kLogicImageBytes);
  link.Image = big;
  FrameData buf{};
  std::uint8_t flag = 0;
  const std::vector<std::function<std::uint32_t(TSprintM&)>> all{
      [](TSprintM& l) { return l.ReadConfigImage(); },
      [](TSprintM& l) { return l.WriteConfigImage(64); },
      [](TSprintM& l) { return l.ReadLogicImage(); },
      [](TSprintM& l) { return l.WriteLogicImage(0); },
      [&](TSprintM& l) { return l.ReadNodeTable(0, big, 127); },
      [&](TSprintM& l) { return l.ReadEventRecords(big); },
      [&](TSprintM& l) { return l.ReadFaultRecords(big); },
      [](TSprintM& l) { return l.WriteDesignFileSize(5); },
      [&](TSprintM& l) { return l.ReadClock(buf); },
      [&](TSprintM& l) { return l.ReadPasswordRequired(flag); },
      [](TSprintM& l) { return l.ResetIndication(); },
  };
  // State 0 is disconnected and idle. State 1 is connected but already Busy, as when another
  // command holds the link.
  for (int state : {0, 1}) {
    link.Connected = state == 0 ? 0 : 1;
    link.Busy = state == 1 ? 1 : 0;
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i](link), kFailure) << state << i;
    EXPECT_EQ(link.ReadDesignFileSize(), 0u);
    EXPECT_EQ(link.Busy, state == 1 ? 1 : 0);  // the holder keeps it
  }
  link.Busy = 0;
  link.Connected = 1;
  // Node 0 is refused for node object reads and writes. The empty write log shows that none of the
  // refusals above sent a frame.
  EXPECT_EQ(link.ReadNodeObject(0, 1, 0, 1, buf), kFailure);
  EXPECT_EQ(link.WriteNodeObject(0, 1, 0, 1, buf), kFailure);
  EXPECT_TRUE(port.writes.empty());
  // Node 200 is accepted. With the read flag added, 200 + 128 = 328 = 0x148, and only its low byte
  // 0x48 is sent.
  EXPECT_EQ(link.ReadNodeObject(200, 1, 0, 1, buf), kSuccess);
  EXPECT_EQ(header(0)[0], 0x48);  // 200 + 0x80 wraps
}

// An event handler that runs while a transfer is in progress and tries to
// start another command: it must be refused at once, not wait forever.
class ReentrantPump final : public EventPump {
 public:
  void processEvents() override {
    // Only the first call made while Busy tries the nested command; tried stops it from repeating
    // on every later pass.
    if (link != nullptr && link->Busy == 1 && !tried) {
      tried = true;
      FrameData out{};
      // ReadPanelState must fail at once because Busy is already 1.
      nested = link->ReadPanelState(out);
    }
  }
  TSprintM* link = nullptr;
  bool tried = false;
  ResultCode nested = 0;
};

TEST(CommandBusy, ACommandStartedFromAnEventHandlerIsRefused) {
  ManualClock clock;
  ScriptedPort port(clock);
  FakeUnit unit;
  port.responder = unit.responder();
  ReentrantPump pump;
  // The link runs this pump during the transfer, and tried becoming true shows that it ran while
  // Busy was 1.
  TSprintM link(port, clock, pump);
  pump.link = &link;
  link.Connected = 1;
  link.PortName = "(COM1)";
  std::vector<std::uint8_t> table(127);
  EXPECT_EQ(link.ReadNodeTable(1, table, 127), kSuccess);
  EXPECT_TRUE(pump.tried);
  EXPECT_EQ(pump.nested, kFailure);
  // The four frames are the 127-entry table itself; the refused nested read added none.
  EXPECT_EQ(port.writes.size(), 4u);
  EXPECT_EQ(link.Busy, 0);
}

TEST_F(CommandTest, ReadConfigImageFillsTheImageAndDrivesProgress) {
  std::vector<std::uint8_t> image(kConfigImageBytes);
  link.Image = image;
  std::vector<int> positions;
  // Reply n is filled with byte n, and the progress position is recorded as each reply is made.
  unit.data = [&](std::size_t n, const Bytes&) {
    positions.push_back(progress.position());
    FrameData d{};
    d.fill(static_cast<std::uint8_t>(n));
    return d;
  };
  ASSERT_EQ(link.ReadConfigImage(), kSuccess);
  ASSERT_EQ(port.writes.size(), 1024u);
  EXPECT_EQ(header(0), (Bytes{0xFF, 0x00, 0x00, 0x00, 0x20}));
  // Param1 and Param2 give the piece offset low byte first: frame 1023 sits at 0x7FE0 = 32736 =
  // 1023 × 32.
  EXPECT_EQ(header(1023), (Bytes{0xFF, 0xE0, 0x7F, 0x00, 0x20}));
  // Unset bytes keep what the previous reply left: data of reply 0 rides
  // along in request 1.
  EXPECT_EQ(data(1), Bytes(32, 0x00));
  EXPECT_EQ(data(2), Bytes(32, 0x01));
  // Reply n lands at offset 32 × n. Byte 160 holds 5, and the last byte, offset 32767, holds 1023
  // cut to a byte, 0xFF.
  EXPECT_EQ(image[32 * 5], 5);
  EXPECT_EQ(image[32 * 1023 + 31], static_cast<std::uint8_t>(1023));
  // The maximum is one less than the frame count. Positions run from 1 at the first reply to 1024
  // at the last, then reset to 0.
  EXPECT_EQ(progress.maximum(), 1023);
  EXPECT_EQ(positions.front(), 1);
  EXPECT_EQ(positions.back(), 1024);
  EXPECT_EQ(progress.position(), 0);
}

TEST_F(CommandTest, ImageReadsRefuseABufferTooSmall) {
  std::vector<std::uint8_t> small(kConfigImageBytes - 1);
  link.Image = small;
  // One byte short of a configuration image is refused. A configuration-sized buffer is too small
  // for the logic image, and neither read sends a frame.
  EXPECT_EQ(link.ReadConfigImage(), kFailure);
  std::vector<std::uint8_t> config(kConfigImageBytes);
  link.Image = config;
  EXPECT_EQ(link.ReadLogicImage(), kFailure);
  EXPECT_TRUE(port.writes.empty());
  EXPECT_EQ(link.Busy, 0);
}

TEST_F(CommandTest, AFailedFrameEndsTheTransfer) {
  std::vector<std::uint8_t> image(kLogicImageBytes);
  link.Image = image;
  int seen = 0;
  const Responder answer = unit.responder();
  port.responder = [&](const Bytes& r) -> std::optional<Bytes> {
    // The first three requests are answered, and every later one gets no reply.
    if (++seen > 3) return std::nullopt;
    return answer(r);
  };
  EXPECT_EQ(link.ReadLogicImage(), kFailure);
  EXPECT_EQ(port.writes.size(), 5u);  // three good frames, the fourth and its retry
  // Logic image pieces use code 0x60, and frame 2 sits at offset 0x40 = 64.
  EXPECT_EQ(header(2), (Bytes{0xFF, 0x40, 0x00, 0x00, 0x60}));
  EXPECT_EQ(progress.maximum(), 4096);
  // The maximum keeps its set value, 4096, but the position is reset after the failure.
  EXPECT_EQ(progress.position(), 0);
  EXPECT_EQ(link.Busy, 0);
}

TEST_F(CommandTest, WriteConfigImageSequences) {
  std::vector<std::uint8_t> image(kConfigImageBytes);
  // Image bytes count up from 0, so each piece's data shows which slice was sent.
  std::iota(image.begin(), image.end(), 0);
  link.Image = image;
  ASSERT_EQ(link.WriteConfigImage(64), kSuccess);
  ASSERT_EQ(port.writes.size(), 4u);
  // The begin frame has Param1 0x01 and code 0xC0; the pieces that follow use code 0x20.
  EXPECT_EQ(header(0)[0], 0x7F);
  EXPECT_EQ(header(0)[1], 0x01);
  EXPECT_EQ(header(0)[4], 0xC0);
  for (std::size_t i = 0; i < 3; ++i) {
    const Bytes h = header(i + 1);
    EXPECT_EQ(h[0], 0x7F);
    // Pieces sit at offsets 0, 32 and 64: a length of 64 gives 64 / 32 + 1 = 3 pieces.
    EXPECT_EQ(h[1], static_cast<std::uint8_t>(32 * i));
    EXPECT_EQ(h[2], 0x00);
    EXPECT_EQ(h[4], 0x20);
    EXPECT_EQ(data(i + 1), Bytes(image.begin() + 32 * i, image.begin() + 32 * i + 32));
  }
  // The progress maximum is the piece count less one.
  EXPECT_EQ(progress.maximum(), 2);
  EXPECT_EQ(progress.position(), 0);

  port.writes.clear();
  // 32736 / 32 + 1 = 1024 pieces is one too many. 32735 gives 1023 pieces, a 1024-frame transfer
  // whose last piece sits at 0x7FC0.
  EXPECT_EQ(link.WriteConfigImage(32736), kFailure);
  EXPECT_EQ(port.writes.size(), 1u);  // the begin frame only
  port.writes.clear();
  ASSERT_EQ(link.WriteConfigImage(32735), kSuccess);
  EXPECT_EQ(port.writes.size(), 1024u);
  EXPECT_EQ(header(1023)[1], 0xC0);
  EXPECT_EQ(header(1023)[2], 0x7F);

  // A refused begin frame sends nothing more.
  port.writes.clear();
  unit.status = 1;
  EXPECT_EQ(link.WriteConfigImage(64), kFailure);
  EXPECT_EQ(port.writes.size(), 1u);

  // An image too small for the pieces is refused before anything is sent.
  port.writes.clear();
  std::vector<std::uint8_t> small(64);
  link.Image = small;
  // 64 bytes cannot supply the piece at offset 64, so nothing is sent.
  EXPECT_EQ(link.WriteConfigImage(64), kFailure);
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(CommandTest, WriteLogicImageSequences) {
  std::vector<std::uint8_t> image(kLogicImageBytes, 0x11);
  link.Image = image;
  // Length 0 still sends one piece, framed by a begin frame (Param1 0x02) and an end frame (Param1
  // 0x03).
  ASSERT_EQ(link.WriteLogicImage(0), kSuccess);
  ASSERT_EQ(port.writes.size(), 3u);
  EXPECT_EQ(header(0)[1], 0x02);
  EXPECT_EQ(header(0)[4], 0xC0);
  EXPECT_EQ(header(1), (Bytes{0x7F, 0x00, 0x00, 0x00, 0x60}));
  EXPECT_EQ(data(1), Bytes(32, 0x11));
  EXPECT_EQ(header(2)[1], 0x03);
  EXPECT_EQ(header(2)[4], 0xC0);
  const Bytes endData = data(2);
  // The first three data bytes of the end frame are zero here.
  EXPECT_EQ(Bytes(endData.begin(), endData.begin() + 3), Bytes(3, 0));

  port.writes.clear();
  ASSERT_EQ(link.WriteLogicImage(0x1FFC0), kSuccess);  // 4095 pieces
  ASSERT_EQ(port.writes.size(), 4097u);
  // 0x1FFC0 / 32 + 1 = 4095 pieces, plus begin and end frames, makes 4097 frames. The last piece
  // carries offset 0x01FFC0 in Param1..3, low byte first.
  EXPECT_EQ(header(4095), (Bytes{0x7F, 0xC0, 0xFF, 0x01, 0x60}));

  for (std::uint32_t tooLong : {0x1FFE0u, 0x1FFFE0u}) {  // 4096 pieces; 65536 pieces
    port.writes.clear();
    EXPECT_EQ(link.WriteLogicImage(tooLong), kFailure);
    // Both lengths are refused right after the begin frame.
    EXPECT_EQ(port.writes.size(), 1u);
  }

  // Only the end frame refuses: the whole command fails.
  port.writes.clear();
  const Responder answer = unit.responder();
  port.responder = [&](const Bytes& r) {
    // Only the end frame, with Param1 0x03 and code 0xC0, gets status 1.
    unit.status = innerFrame(r)[1] == 0x03 && innerFrame(r)[4] == 0xC0 ? 1 : 0;
    return answer(r);
  };
  EXPECT_EQ(link.WriteLogicImage(0), kFailure);
  // All three frames were sent even though the command fails.
  EXPECT_EQ(port.writes.size(), 3u);
}

TEST_F(CommandTest, ReadNodeTablePieces) {
  std::vector<std::uint8_t> table(127, 0xAA);
  unit.data = [](std::size_t n, const Bytes&) {
    FrameData d{};
    d.fill(static_cast<std::uint8_t>(n + 1));
    return d;
  };
  // The 127 entries come in pieces of 32, 32, 32 and 31. Param1 is the first entry, Param2 the
  // count and Param3 the node.
  ASSERT_EQ(link.ReadNodeTable(2, table, 127), kSuccess);
  ASSERT_EQ(port.writes.size(), 4u);
  EXPECT_EQ(header(0), (Bytes{0xFF, 0, 32, 2, 0xE0}));
  EXPECT_EQ(header(2), (Bytes{0xFF, 64, 32, 2, 0xE0}));
  EXPECT_EQ(header(3), (Bytes{0xFF, 96, 31, 2, 0xDF}));
  EXPECT_EQ(table[0], 1);
  // Reply n is filled with n + 1, so entries 96 to 126 hold 4 from the fourth reply.
  EXPECT_EQ(table[96], 4);
  EXPECT_EQ(table[126], 4);
  EXPECT_EQ(progress.maximum(), 4);

  port.writes.clear();
  unit.served = 0;
  std::vector<std::uint8_t> exact(64);
  // Exactly 64 entries take two full pieces, with no short last piece.
  ASSERT_EQ(link.ReadNodeTable(0, exact, 64), kSuccess);
  EXPECT_EQ(port.writes.size(), 2u);

  port.writes.clear();
  std::vector<std::uint8_t> tooSmall(100);
  // A 100-entry buffer cannot hold 127 entries, so nothing is sent.
  EXPECT_EQ(link.ReadNodeTable(0, tooSmall, 127), kFailure);
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(CommandTest, JournalRecordsAreReadOnePerFrame) {
  struct Case {
    const char* name;
    std::function<ResultCode(TSprintM&, std::span<std::uint8_t>)> call;
    std::uint8_t command;
    std::size_t count, size;
  };
  const std::vector<Case> cases{
      {"events", [](TSprintM& l, std::span<std::uint8_t> d) { return l.ReadEventRecords(d); },
       0x06, 1850, 13},
      {"faults", [](TSprintM& l, std::span<std::uint8_t> d) { return l.ReadFaultRecords(d); },
       0x09, 500, 19},
  };
  // Each reply echoes the request's bytes 2 and 3, the record index, into its first two bytes and
  // fills the rest with 0xCC.
  unit.data = [](std::size_t, const Bytes& frame) {
    FrameData d{};
    d.fill(0xCC);
    d[0] = frame[2];
    d[1] = frame[3];
    return d;
  };
  for (const auto& c : cases) {
    port.writes.clear();
    // One spare byte of 0x5A after the records shows that nothing is written past count × size.
    std::vector<std::uint8_t> out(c.count * c.size + 1, 0x5A);
    ASSERT_EQ(c.call(link, out), kSuccess) << c.name;
    ASSERT_EQ(port.writes.size(), c.count) << c.name;
    const std::size_t last = c.count - 1;
    // Record n is requested with Param1 as the command and Param2..3 as the index, low byte first:
    // event record 1849 sends 0x39, 0x07.
    EXPECT_EQ(header(last), (Bytes{0x7F, c.command, static_cast<std::uint8_t>(last & 0xFF),
                                   static_cast<std::uint8_t>(last >> 8), 0xC0}))
        << c.name;
    EXPECT_EQ(data(last), Bytes(32, 0)) << c.name;
    // Each record keeps only the first size bytes of its reply, stored at offset index × size.
    EXPECT_EQ(out[last * c.size], last & 0xFF) << c.name;
    EXPECT_EQ(out[last * c.size + 1], last >> 8) << c.name;
    EXPECT_EQ(out[last * c.size + c.size - 1], 0xCC) << c.name;
    EXPECT_EQ(out.back(), 0x5A) << c.name;  // nothing past the records
    EXPECT_EQ(progress.maximum(), static_cast<int>(c.count)) << c.name;
    EXPECT_EQ(progress.position(), 0) << c.name;

    std::vector<std::uint8_t> tooSmall(c.count * c.size - 1);
    EXPECT_EQ(c.call(link, tooSmall), kFailure) << c.name;
  }
}

TEST_F(CommandTest, DesignFileSize) {
  // After a begin frame, 0x00ABCDEF goes out as three data bytes, low byte first: 0xEF, 0xCD,
  // 0xAB, with the rest zero. The data frame repeats the read's Param3 and code under node 0x7F.
  ASSERT_EQ(link.WriteDesignFileSize(0x00ABCDEF), kSuccess);
  ASSERT_EQ(port.writes.size(), 2u);
  EXPECT_EQ(header(0)[1], 0x01);
  EXPECT_EQ(header(0)[4], 0xC0);
  EXPECT_EQ(header(1), (Bytes{0x7F, 0x00, 0x00, 0x03, 0x84}));
  Bytes expected(32, 0);
  expected[0] = 0xEF;
  expected[1] = 0xCD;
  expected[2] = 0xAB;
  EXPECT_EQ(data(1), expected);

  // Only three reply bytes form the size, so the fourth byte, 0x99, is ignored: 0x56, 0x34, 0x12
  // read back as 0x123456.
  unit.data = [](std::size_t, const Bytes&) { return FrameData{0x56, 0x34, 0x12, 0x99}; };
  EXPECT_EQ(link.ReadDesignFileSize(), 0x123456u);
  unit.data = [](std::size_t, const Bytes&) { return FrameData{}; };
  EXPECT_EQ(link.ReadDesignFileSize(), 0u);
  // With no reply at all, the read reports 0, the same as a zero size, and a write fails.
  port.responder = [](const Bytes&) { return std::nullopt; };
  EXPECT_EQ(link.ReadDesignFileSize(), 0u);
  EXPECT_EQ(link.WriteDesignFileSize(1), kFailure);
  EXPECT_EQ(link.Busy, 0);
}

}  // namespace
}  // namespace vesk::testing
