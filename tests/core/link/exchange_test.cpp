// The port and the two exchanges, over a scripted in-memory port.
#include <gtest/gtest.h>

#include "common/crc16.h"
#include "scripted_port.h"

namespace vesk::testing {
namespace {

// Exercises TSprintM's exchanges over a ScriptedPort on a ManualClock, with a FakeUnit answering
// by default. The tests cover request framing over USB and RS-485, opening, configuring and
// closing the port, how line settings and timeouts follow the indices, and when a reply is taken,
// retried or refused. An exchange opens the port named between the parentheses of PortName, writes
// the request and reads the reply within kExchangeDeadlineMs. A failed attempt is repeated once
// with the same bytes. clockRequest builds the 39-byte USB clock-read frame, including its two
// fixed checksum bytes at 37 and 38.
Bytes clockRequest() {
  Bytes b(39, 0);
  b[0] = 0xFF;
  b[3] = 0x05;
  b[4] = 0xE0;
  b[37] = 0xDA;
  b[38] = 0x72;
  return b;
}

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp leaves the link connected over USB with notices going to messages; tests that need
    // RS-485 call useRs485, which switches the link, the unit and the responder together.
    link.PortName = "(COM3)Silicon Labs CP210x USB to UART Bridge";
    link.Connected = 1;
    link.Notices = &messages;
    port.responder = unit.responder();
  }
  void useRs485() {
    link.LinkMode = kLinkRs485;
    unit.rs485 = true;
    port.responder = unit.responder();
  }

  ManualClock clock;
  ScriptedPort port{clock};
  FakeUnit unit;
  RecordingMessages messages;
  TSprintM link{port, clock};
};

TEST_F(ExchangeTest, ClockReadIsTheKnownFrameOverUsbAndRs485) {
  FrameData out{};
  // Over USB the request goes out as the bare 39-byte frame.
  ASSERT_EQ(link.ReadClock(out), kSuccess);
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0], clockRequest());

  useRs485();
  link.FrameArea.fill(0);
  ASSERT_EQ(link.ReadClock(out), kSuccess);
  // Over RS-485 the frame is wrapped in an envelope: the address byte 0x01 and 0x41 before it, and
  // two envelope checksum bytes after it, 43 bytes in all.
  Bytes envelope{0x01, 0x41};
  const Bytes inner = clockRequest();
  envelope.insert(envelope.end(), inner.begin(), inner.end());
  envelope.push_back(0xA1);
  envelope.push_back(0x4B);
  EXPECT_EQ(port.writes.back(), envelope);
}

TEST(PortName, TakenFromBetweenTheParentheses) {
  // A missing leading '(' gives an empty name, and so do ")x" and "()x"; "(ttyUSB0)" with nothing
  // after the ')' still yields the name.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"(COM3)Silicon Labs CP210x USB to UART Bridge", "COM3"},
      {"(/dev/pts/5)Симулятор ВЕСК", "/dev/pts/5"},
      {"(ttyUSB0)", "ttyUSB0"},
      {"COM3 without parentheses", ""},
      {"", ""},
      {")x", ""},
      {"()x", ""},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(portNameFromConnectionString(text), name) << text;
}

TEST_F(ExchangeTest, UsbLineIsFixedWhateverTheRs485FieldsHold) {
  // These RS-485 indices would select a different line, so the checks below show that USB ignores
  // them.
  link.BaudIndex = 0;
  link.ParityIndex = 2;
  link.StopBitsIndex = 1;
  FrameData out{};
  ASSERT_EQ(link.ReadClock(out), kSuccess);
  EXPECT_EQ(port.openedNames.front(), "COM3");
  ASSERT_TRUE(port.settings);
  // USB always opens at 115200 baud, 8 data bits, no parity, one stop bit and no flow control.
  EXPECT_EQ(port.settings->baudRate, 115200u);
  EXPECT_EQ(port.settings->dataBits, 8);
  EXPECT_EQ(port.settings->parity, Parity::None);
  EXPECT_EQ(port.settings->stopBits, StopBits::One);
  EXPECT_FALSE(port.settings->hardwareFlowControl);
  EXPECT_EQ(port.timeouts->readInterval, PortTimeouts::kWaitForever);
  EXPECT_EQ(port.timeouts->readTotalMultiplier, PortTimeouts::kWaitForever);
  // Read interval and multiplier are kWaitForever, so only the total constant of 2 bounds a read
  // call.
  EXPECT_EQ(port.timeouts->readTotalConstant, 2u);
  EXPECT_EQ(port.timeouts->writeTotalConstant, 0u);
  // The port is closed as soon as the exchange ends.
  EXPECT_EQ(port.closes, 1);
  EXPECT_FALSE(port.isOpen());
}

TEST(LineTables, Rs485SettingsAndTimeoutsFollowTheIndices) {
  struct Case {
    int baud, parity, stop;
    std::uint32_t speed;
    Parity p;
    StopBits s;
    std::uint32_t perByte, constant;
  };
  // Parity index 0, 1 and 2 give None, Even and Odd, and stop index 0 and 1 give One and Two. The
  // per-byte timeout shrinks with speed: 500 at 4800, then 6, 2 and 1. The constant is 1000 at
  // index 0 and 500 otherwise.
  for (const Case& c : {Case{0, 1, 1, 4800, Parity::Even, StopBits::Two, 500, 1000},
                        Case{1, 2, 0, 9600, Parity::Odd, StopBits::One, 6, 500},
                        Case{3, 0, 0, 38400, Parity::None, StopBits::One, 2, 500},
                        Case{5, 0, 0, 115200, Parity::None, StopBits::One, 1, 500}}) {
    const auto s = lineSettingsFor(kLinkRs485, c.baud, c.parity, c.stop);
    const auto t = timeoutsFor(kLinkRs485, c.baud);
    ASSERT_TRUE(s && t) << c.baud;
    EXPECT_EQ(s->baudRate, c.speed);
    EXPECT_EQ(s->parity, c.p);
    EXPECT_EQ(s->stopBits, c.s);
    EXPECT_EQ(t->readInterval, c.perByte);
    EXPECT_EQ(t->readTotalMultiplier, c.perByte);
    EXPECT_EQ(t->writeTotalMultiplier, c.perByte);
    EXPECT_EQ(t->readTotalConstant, c.constant);
    EXPECT_EQ(t->writeTotalConstant, c.constant);
  }
  // Link mode 2, baud index 6, parity index 3 and stop index -1 are each out of range and give no
  // settings.
  EXPECT_FALSE(lineSettingsFor(2, 0, 0, 0));
  EXPECT_FALSE(lineSettingsFor(kLinkRs485, 6, 0, 0));
  EXPECT_FALSE(lineSettingsFor(kLinkRs485, 0, 3, 0));
  EXPECT_FALSE(lineSettingsFor(kLinkRs485, 0, 0, -1));
}

TEST_F(ExchangeTest, UnknownLinkModeFailsAfterOpeningAndClosing) {
  // Mode 2 is neither USB nor RS-485, so no line settings exist, yet the port is still opened and
  // closed on both attempts.
  link.LinkMode = 2;
  FrameData out{};
  EXPECT_EQ(link.ReadClock(out), kFailure);
  EXPECT_EQ(port.openedNames.size(), 2u);  // tried, then retried
  EXPECT_EQ(port.closes, 2);
  EXPECT_TRUE(port.writes.empty());
  // On failure the link drops its handle and clears Busy, so a later exchange can start afresh.
  EXPECT_EQ(link.PortHandle, nullptr);
  EXPECT_EQ(link.Busy, 0);
}

TEST_F(ExchangeTest, PortThatCannotOpenFailsQuietlyUnlessOpeningThrows) {
  FrameData out{};
  // A plain open failure gives no notice; only an open that throws shows the connection-error
  // notice.
  port.failOpen = true;
  EXPECT_EQ(link.ReadClock(out), kFailure);
  EXPECT_TRUE(messages.entries.empty());

  port.failOpen = false;
  port.throwOnOpen = true;
  EXPECT_EQ(link.ReadClock(out), kFailure);
  ASSERT_FALSE(messages.entries.empty());
  EXPECT_EQ(messages.entries[0].title, "Ошибка");
  EXPECT_EQ(messages.entries[0].text, "Ошибка соединения с устройством");
  EXPECT_EQ(messages.entries[0].icon, MessageIcon::Error);
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(ExchangeTest, RetrySendsTheSameBytesAgain) {
  for (bool rs485 : {false, true}) {
    if (rs485) useRs485();
    port.writes.clear();
    int calls = 0;
    const Responder answer = unit.responder();
    port.responder = [&](const Bytes& request) -> std::optional<Bytes> {
      // The first reply is short and garbled, which forces a retry; the second is the unit's real
      // answer.
      if (calls++ == 0) return Bytes(20, 0x55);  // garbled, short
      return answer(request);
    };
    // With the password in force the unit must seal its reply over 77 as well, or the second reply
    // would be refused too.
    link.PasswordRequired = 1;
    link.Password = 77;
    unit.passwordInReplyCrc = true;
    unit.password = 77;
    FrameData source{};
    source.fill(0xA5);
    EXPECT_EQ(link.WriteClock(source), kSuccess) << rs485;
    ASSERT_EQ(port.writes.size(), 2u);
    // The retry resends exactly the first request's bytes, over both link modes.
    EXPECT_EQ(port.writes[0], port.writes[1]);
  }
}

TEST_F(ExchangeTest, SilentDeviceFailsAfterTwoDeadlines) {
  port.responder = [](const Bytes&) { return std::nullopt; };
  const std::uint64_t start = clock.now;
  FrameData out{};
  EXPECT_EQ(link.ReadClock(out), kFailure);
  EXPECT_EQ(port.writes.size(), 2u);
  // Both attempts wait out the full deadline on the manual clock, so the elapsed time is at least
  // twice kExchangeDeadlineMs but under 100 more.
  EXPECT_GE(clock.now - start, 2 * kExchangeDeadlineMs);
  EXPECT_LT(clock.now - start, 2 * kExchangeDeadlineMs + 100);
  // The frame area keeps the request, byte for byte.
  EXPECT_EQ(Bytes(link.FrameArea.begin() + 4, link.FrameArea.end()), clockRequest());
}

TEST_F(ExchangeTest, UsbReplyCompleteOnlyAfterTheDeadlineFails) {
  FrameData out{};
  // A reply ready 1 past the deadline is too late, while one ready 50 before it is taken.
  port.replyDelayMs = kExchangeDeadlineMs + 1;
  EXPECT_EQ(link.ReadClock(out), kFailure);
  port.replyDelayMs = kExchangeDeadlineMs - 50;
  EXPECT_EQ(link.ReadClock(out), kSuccess);
}

TEST_F(ExchangeTest, ShortOrTrickledUsbReplies) {
  FrameData out{};
  const Responder answer = unit.responder();
  port.responder = [&](const Bytes& request) -> std::optional<Bytes> {
    Bytes reply = *answer(request);
    // Cut to 30 of 39 bytes, the reply stays short on the retry too, so the read fails.
    reply.resize(30);
    return reply;
  };
  EXPECT_EQ(link.ReadClock(out), kFailure);

  // One byte per read still makes a whole reply in time.
  port.responder = answer;
  // With chunk 1 the port hands back one byte per read, so the reply takes 39 reads.
  port.chunk = 1;
  unit.data = [](std::size_t, const Bytes&) {
    FrameData d{};
    d[0] = 42;
    return d;
  };
  EXPECT_EQ(link.ReadClock(out), kSuccess);
  EXPECT_EQ(out[0], 42);
}

// Replies to an RS-485 request, altered by the test.
Responder alteredRs485(FakeUnit& unit, std::function<void(Envelope&)> alter) {
  // Builds the unit's genuine envelope for the request, then lets the test alter it before it is
  // returned.
  return [&unit, alter](const Bytes& request) -> std::optional<Bytes> {
    // The inner 39-byte request sits after the address byte and 0x41, at bytes 2 to 40.
    const Bytes inner(request.begin() + 2, request.begin() + 41);
    Envelope env = buildEnvelope(unit.slaveAddress, unit.replyFrame(inner));
    alter(env);
    return Bytes(env.begin(), env.end());
  };
}

void resealEnvelope(Envelope& env) {
  // The envelope checksum covers the first 41 bytes and is stored low byte first, so after a
  // resealing only the inner change is under test.
  const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(env.data(), 41));
  env[41] = crcLow(crc);
  env[42] = crcHigh(crc);
}

TEST_F(ExchangeTest, Rs485RepliesThatAreRejected) {
  useRs485();
  struct Case {
    const char* what;
    std::function<void(Envelope&)> alter;
  };
  // Each alteration must be refused. The retry meets the same alteration, so two requests go out
  // and the read fails.
  const std::vector<Case> cases{
      {"inner checksum low byte first",
       [](Envelope& env) {
         // With the envelope resealed, this refusal shows that the inner checksum is checked in
         // its own byte order.
         std::swap(env[39], env[40]);
         resealEnvelope(env);
       }},
      {"envelope checksum wrong", [](Envelope& env) { env[42] ^= 0x01; }},
      {"envelope checksum swapped", [](Envelope& env) { std::swap(env[41], env[42]); }},
      {"data changed under a valid envelope",
       [](Envelope& env) {
         // Resealing after the change shows that the inner checksum is checked even under a valid
         // envelope.
         env[10] ^= 0x80;
         resealEnvelope(env);
       }},
      {"short reply", [](Envelope& env) { std::fill(env.begin() + 30, env.end(), 0); }},
  };
  for (const auto& c : cases) {
    port.writes.clear();
    port.responder = alteredRs485(unit, c.alter);
    FrameData out{};
    EXPECT_EQ(link.ReadClock(out), kFailure) << c.what;
    EXPECT_EQ(port.writes.size(), 2u) << c.what;
  }

  // Status 1 fails the exchange itself over RS-485, even for commands that
  // would otherwise take any reply.
  port.writes.clear();
  unit.status = 1;
  port.responder = unit.responder();
  FrameData out{};
  // A node read fails on status 1 after two attempts.
  EXPECT_EQ(link.ReadNodeObject(5, 0x5002, 0, 4, out), kFailure);
  EXPECT_EQ(port.writes.size(), 2u);
}

TEST_F(ExchangeTest, Rs485TakesOnlyItsOwnAddressAndChecksThePassword) {
  useRs485();
  link.ModbusAddress = 0x105;  // only the low byte travels
  unit.slaveAddress = 9;
  FrameData out{};
  // Several units may share a line: another address's reply is not ours.
  EXPECT_EQ(link.ReadClock(out), kFailure);
  // 0x105 travels as 0x05, followed by the 0x41 byte.
  EXPECT_EQ(port.writes.back()[0], 0x05);
  EXPECT_EQ(port.writes.back()[1], 0x41);
  // Once the unit answers at address 5, the low byte of 0x105, its reply is taken.
  unit.slaveAddress = 5;
  EXPECT_EQ(link.ReadClock(out), kSuccess);
  // Without a password the four bytes ahead of the frame in FrameArea stay zero.
  EXPECT_EQ(Bytes(link.FrameArea.begin(), link.FrameArea.begin() + 4), Bytes(4, 0));

  // With the password in force the reply checksum must cover it too.
  link.PasswordRequired = 1;
  link.Password = 1234;
  // The unit still seals without the password, so its reply no longer matches and is refused.
  EXPECT_EQ(link.ReadClock(out), kFailure);
  unit.passwordInReplyCrc = true;
  unit.password = 1234;
  EXPECT_EQ(link.ReadClock(out), kSuccess);
  // 1234 is 0x04D2, held low byte first in the four bytes ahead of the frame.
  EXPECT_EQ(Bytes(link.FrameArea.begin(), link.FrameArea.begin() + 4),
            (Bytes{0xD2, 0x04, 0x00, 0x00}));
}

TEST_F(ExchangeTest, UsbTakesAReplyWithoutCheckingItsChecksum) {
  // 39 bytes of 0x07 carry no valid checksum, yet USB takes them whole.
  port.responder = [](const Bytes&) { return Bytes(39, 0x07); };
  FrameData out{};
  EXPECT_EQ(link.ReadClock(out), kSuccess);
  EXPECT_EQ(out[31], 0x07);
  EXPECT_EQ(Bytes(link.FrameArea.begin() + 4, link.FrameArea.end()), Bytes(39, 0x07));
}

}  // namespace
}  // namespace vesk::testing
