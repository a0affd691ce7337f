// The configurator's link (TSprintM on a QSerialPort) against vesk-sim over
// a real pseudo-terminal, in both framings, with and without a password.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>

#include "link/link.h"
#include "platform/qt_serial_port.h"
#include "sim_process.h"
#include "test_images.h"

namespace vesk::sim {
namespace {

using testing::SimProcess;

// Real time, ten times faster: a reply that never comes fails the exchange
// after one second instead of ten, while replies that come are unaffected.
class QuickDeadlineClock final : public MillisecondClock {
 public:
  std::uint64_t nowMs() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count() /
        100);
  }
};

struct Mode {
  const char* name;
  bool rs485;
  std::optional<std::uint32_t> password;
};

std::vector<std::string> simArguments(const Mode& mode, std::vector<std::string> more = {}) {
  std::vector<std::string> arguments;
  if (mode.rs485) arguments.insert(arguments.end(), {"--rs485", "--address", "9"});
  if (mode.password) arguments.insert(arguments.end(), {"--password", std::to_string(*mode.password)});
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// A link as the connection dialog leaves it after a successful test.
class Connected {
 public:
  Connected(const SimProcess& sim, const Mode& mode) : link(port, clock) {
    link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
    link.LinkMode = mode.rs485 ? kLinkRs485 : kLinkUsb;
    link.ModbusAddress = 9;
    link.BaudIndex = 3;
    link.Connected = 1;
    std::uint8_t required = 0xAA;
    testResult = link.ReadPasswordRequired(required);
    link.PasswordRequired = required;
    if (mode.password) link.Password = *mode.password;
  }
  QtSerialPort port;
  QuickDeadlineClock clock;
  TSprintM link;
  ResultCode testResult = kFailure;
};

class LinkAgainstSim : public ::testing::TestWithParam<Mode> {};

TEST_P(LinkAgainstSim, WritesBothImagesAndReadsThemBackByteForByte) {
  const Mode mode = GetParam();
  SimProcess sim(simArguments(mode));
  ASSERT_FALSE(sim.port().empty());
  Connected c(sim, mode);
  ASSERT_EQ(c.testResult, kSuccess);
  EXPECT_EQ(c.link.PasswordRequired, mode.password ? 1 : 0);

  auto config = testing::buildConfigurationImage({{3, 1, "Ввод 1"}, {25, 23, "Реле"}, {40, 64, "ВОД"}});
  const std::uint16_t length = static_cast<std::uint16_t>(config[0] | (config[1] << 8));
  c.link.Image = config;
  ASSERT_EQ(c.link.WriteConfigImage(length), kSuccess);

  std::vector<std::uint8_t> logic(kLogicImageBytes);
  std::mt19937 rng(5);
  for (auto& b : logic) b = static_cast<std::uint8_t>(rng());
  c.link.Image = logic;
  // The longest length the command takes: 4095 pieces.
  ASSERT_EQ(c.link.WriteLogicImage(static_cast<std::uint32_t>(kLogicImageBytes - 33)), kSuccess);

  std::vector<std::uint8_t> configBack(kConfigImageBytes, 0xEE);
  c.link.Image = configBack;
  ASSERT_EQ(c.link.ReadConfigImage(), kSuccess);
  EXPECT_EQ(configBack, config);
  std::vector<std::uint8_t> logicBack(kLogicImageBytes, 0xEE);
  c.link.Image = logicBack;
  ASSERT_EQ(c.link.ReadLogicImage(), kSuccess);
  // The write stops one piece short of the end (4095 pieces); the last
  // piece of logic memory was never written.
  EXPECT_TRUE(std::equal(logic.begin(), logic.end() - 32, logicBack.begin()));
  EXPECT_EQ(std::vector<std::uint8_t>(logicBack.end() - 32, logicBack.end()), std::vector<std::uint8_t>(32, 0));

  // The bus now holds the written modules.
  std::array<std::array<std::uint8_t, 127>, 4> tables{};
  for (std::uint8_t t = 0; t < 4; ++t) ASSERT_EQ(c.link.ReadNodeTable(t, tables[t], 127), kSuccess);
  for (unsigned a : {3u, 25u, 34u, 40u, 43u}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(tables[1][a - 1], a == 3 ? 1 : a < 40 ? 23 : 64);
    EXPECT_EQ(tables[3][a - 1], 1);
    EXPECT_EQ(tables[0][a - 1] & 0x0D, 0x0D);
  }
  EXPECT_EQ(tables[3][44 - 1], 0);
  EXPECT_EQ(tables[1][2 - 1], 0xFF);

  // Settings, objects and the clock go through in this framing too.
  FrameData setting{};
  setting[0] = 1;
  EXPECT_EQ(c.link.WriteUnitSetting(29, setting), kSuccess);
  FrameData back{};
  EXPECT_EQ(c.link.ReadUnitSetting(29, back), kSuccess);
  EXPECT_EQ(back, setting);
  FrameData packet{};
  packet.fill(0x5A);
  EXPECT_EQ(c.link.WriteNodeObject(40, 0x5002, 15, 16, packet), kSuccess);
  EXPECT_EQ(c.link.ReadNodeObject(40, 0x5002, 15, 16, back), kSuccess);
  EXPECT_TRUE(std::equal(packet.begin(), packet.begin() + 16, back.begin()));
  EXPECT_EQ(c.link.WriteNodeObject(44, 0x5002, 15, 16, packet), kFailure);  // nothing at 44
  FrameData clock{};
  clock[2] = 30;
  clock[5] = 1;
  clock[6] = 6;
  clock[7] = 25;
  EXPECT_EQ(c.link.WriteClock(clock), kSuccess);
  EXPECT_EQ(c.link.ReadClock(back), kSuccess);
  EXPECT_EQ(back[7], 25);
  EXPECT_EQ(back[6], 6);
}

INSTANTIATE_TEST_SUITE_P(Framings, LinkAgainstSim,
                         ::testing::Values(Mode{"usb", false, std::nullopt}, Mode{"usb_password", false, 1234u},
                                           Mode{"rs485", true, std::nullopt}, Mode{"rs485_password", true, 42u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkAgainstSimFaults, AWrongPasswordGetsNoAnswer) {
  const Mode mode{"usb", false, 1234u};
  SimProcess sim(simArguments(mode));
  Connected c(sim, {"usb", false, 4321u});
  ASSERT_EQ(c.testResult, kSuccess);  // the test itself never carries the password
  FrameData data{};
  EXPECT_EQ(c.link.ReadClock(data), kFailure);
}

TEST(LinkAgainstSimFaults, OneDroppedReplyIsRetriedTwoInARowFail) {
  for (const bool rs485 : {false, true}) {
    SCOPED_TRACE(rs485 ? "rs485" : "usb");
    const Mode mode{"", rs485, std::nullopt};
    {
      // Request 1 is the connection test, 2 the first read: dropped, retried.
      SimProcess sim(simArguments(mode, {"--drop-every", "2"}));
      Connected c(sim, mode);
      ASSERT_EQ(c.testResult, kSuccess);
      FrameData data{};
      EXPECT_EQ(c.link.ReadPanelState(data), kSuccess);
    }
    {
      SimProcess sim(simArguments(mode, {"--silent-after", "1"}));
      Connected c(sim, mode);
      ASSERT_EQ(c.testResult, kSuccess);
      FrameData data{};
      EXPECT_EQ(c.link.ReadPanelState(data), kFailure);
    }
  }
}

TEST(LinkAgainstSimFaults, ACorruptedRs485ReplyFailsTheExchange) {
  const Mode mode{"rs485", true, std::nullopt};
  SimProcess sim(simArguments(mode, {"--corrupt-every", "2"}));
  Connected c(sim, mode);
  ASSERT_EQ(c.testResult, kSuccess);
  FrameArea request{};
  request[4] = 0xFF;
  request[7] = 0x0A;
  request[8] = 0xE0;
  sealRequest(request, false, 0, false);
  c.link.FrameArea = request;
  EXPECT_EQ(c.link.ExchangeRs485(), kFailure);  // reply 2, one bit flipped
  EXPECT_EQ(c.link.FrameArea, request);         // the request stays for the retry
  EXPECT_EQ(c.link.ExchangeRs485(), kSuccess);  // reply 3
  // Through a command the retry hides it: reply 4 is corrupted, 5 is not.
  FrameData data{};
  EXPECT_EQ(c.link.ReadPanelState(data), kSuccess);
}

TEST(LinkAgainstSimFaults, StatusOneFailsACheckingCommandButNotReadNodeObject) {
  const Mode mode{"usb", false, std::nullopt};
  SimProcess sim(simArguments(mode, {"--status1-every", "2", "--extra", "5:1"}));
  Connected c(sim, mode);
  ASSERT_EQ(c.testResult, kSuccess);
  FrameData data{};
  EXPECT_EQ(c.link.ReadClock(data), kFailure);                       // request 2
  EXPECT_EQ(c.link.ReadClock(data), kSuccess);                       // request 3
  EXPECT_EQ(c.link.ReadNodeObject(5, 0x2000, 1, 2, data), kSuccess);  // request 4, refused
  EXPECT_EQ(c.link.ResetIndication(), kSuccess);                     // request 5
  EXPECT_EQ(c.link.ResetIndication(), kSuccess);                     // request 6, refused
}

TEST(LinkAgainstSimFaults, RepliesComeLateButComeWithDelayAndWireTime) {
  const Mode mode{"usb", false, std::nullopt};
  SimProcess sim(simArguments(mode, {"--delay-ms", "30", "--wire-baud", "9600", "--trip"}));
  Connected c(sim, mode);
  ASSERT_EQ(c.testResult, kSuccess);
  FrameData data{};
  ASSERT_EQ(c.link.ReadPanelState(data), kSuccess);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(c.link.ResetIndication(), kSuccess);
  ASSERT_EQ(c.link.ReadPanelState(data), kSuccess);
  EXPECT_EQ(data[0], 0);
}

}  // namespace
}  // namespace vesk::sim
