// The link against vesk-sim over USB when replies are changed on the way,
// and a simulator that loses one configuration write.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "link/link.h"
#include "platform/posix_serial_port.h"
#include "sim_process.h"
#include "test_images.h"

namespace vesk::sim {
namespace {

using testing::SimProcess;

struct UsbLink {
  explicit UsbLink(const SimProcess& sim, std::optional<std::uint32_t> password = std::nullopt)
      : link(port) {
    link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
    link.Connected = 1;
    std::uint8_t required = 0;
    testResult = link.ReadPasswordRequired(required);
    link.PasswordRequired = required;
    if (password) link.Password = *password;
  }
  PosixSerialPort port;
  TSprintM link;
  ResultCode testResult = kFailure;
};

std::vector<std::uint8_t> randomImage(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> image(size);
  std::mt19937 rng(seed);
  for (auto& b : image) b = static_cast<std::uint8_t>(rng());
  return image;
}

// Every 5th reply has one bit flipped: without the seal check most reads
// would take a changed piece as it came. Two changed replies never follow
// each other, so the retry always mends the exchange.
TEST(UsbReplyCheck, ChangedRepliesAreRetriedAndImagesReadExactly) {
  for (const std::optional<std::uint32_t> password :
       {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{1234}}) {
    SCOPED_TRACE(password ? "password" : "no password");
    std::vector<std::string> arguments{"--corrupt-every", "5"};
    if (password) arguments.insert(arguments.end(), {"--password", "1234"});
    SimProcess sim(arguments);
    UsbLink c(sim, password);
    ASSERT_EQ(c.testResult, kSuccess);
    ASSERT_TRUE(c.link.repliesVerified());

    auto config = randomImage(kConfigImageBytes, 3);
    c.link.Image = config;
    ASSERT_EQ(c.link.WriteConfigImage(32735), kSuccess);  // every piece but the last
    auto logic = randomImage(kLogicImageBytes, 4);
    c.link.Image = logic;
    ASSERT_EQ(c.link.WriteLogicImage(static_cast<std::uint32_t>(kLogicImageBytes - 33)), kSuccess);

    std::vector<std::uint8_t> back(kConfigImageBytes, 0xEE);
    c.link.Image = back;
    ASSERT_EQ(c.link.ReadConfigImage(), kSuccess);
    EXPECT_TRUE(std::equal(config.begin(), config.end() - 32, back.begin()));
    back.assign(kLogicImageBytes, 0xEE);
    c.link.Image = back;
    ASSERT_EQ(c.link.ReadLogicImage(), kSuccess);
    EXPECT_TRUE(std::equal(logic.begin(), logic.end() - 32, back.begin()));
  }
}

TEST(UsbReplyCheck, ALostWriteIsAcknowledgedButKeepsTheOldBytes) {
  SimProcess sim({"--lose-write", "100"});  // inside the piece at 96
  UsbLink c(sim);
  ASSERT_EQ(c.testResult, kSuccess);
  auto config = randomImage(kConfigImageBytes, 9);
  c.link.Image = config;
  ASSERT_EQ(c.link.WriteConfigImage(1000), kSuccess);
  std::vector<std::uint8_t> back(kConfigImageBytes, 0xEE);
  c.link.Image = back;
  ASSERT_EQ(c.link.ReadConfigImage(), kSuccess);
  EXPECT_TRUE(std::equal(config.begin(), config.begin() + 96, back.begin()));
  EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 96, back.begin() + 128),
            std::vector<std::uint8_t>(32, 0));  // the memory's old bytes
  EXPECT_TRUE(std::equal(config.begin() + 128, config.begin() + 1024, back.begin() + 128));
}

}  // namespace
}  // namespace vesk::sim
