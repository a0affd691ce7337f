// vesk-sim as a program: its pty, its registry entry, its options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/frame.h"
#include "platform/simulator_registry.h"
#include "sim_process.h"
#include "test_images.h"

namespace vesk::sim {
namespace {

using testing::RawPort;
using testing::SimProcess;

// Fills the frame header at area bytes 4 to 8 and seals it, optionally with a password value. It
// returns the frame from byte 4 onward; callers treat this as 39 bytes.
std::vector<std::uint8_t> usbRequest(std::uint8_t node, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                                     std::uint8_t code, bool password = false, std::uint32_t value = 0) {
  FrameArea area{};
  area[4] = node;
  area[5] = p1;
  area[6] = p2;
  area[7] = p3;
  area[8] = code;
  sealRequest(area, password, value, false);
  return {area.begin() + 4, area.end()};
}

// Names a temporary path unique to this process, so concurrent runs do not collide.
std::filesystem::path scratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("vesk-sim-" + std::to_string(::getpid()) + "-" + name);
}

// True if any registry entry that listSimulators returns has this name.
bool listed(const std::string& name) {
  for (const auto& entry : listSimulators())
    if (entry.name == name) return true;
  return false;
}

TEST(SimProgram, ServesOnItsPtyAndResynchronisesAfterGarbage) {
  SimProcess sim({"--rs485", "--address", "9"});
  ASSERT_FALSE(sim.port().empty());
  RawPort port(sim.port());
  ASSERT_TRUE(port.isOpen());
  const auto inner = usbRequest(0xFF, 0, 0, 0x0B, 0xE0);
  // The 39-byte USB frame is wrapped in an RS-485 envelope for slave 9; the reply is a 43-byte
  // envelope.
  const Envelope envelope = buildEnvelope(9, std::span<const std::uint8_t, 39>(inner.data(), 39));
  const std::vector<std::uint8_t> request(envelope.begin(), envelope.end());
  EXPECT_EQ(port.exchange(request, 43).size(), 43u);
  // A truncated frame followed by a pause is forgotten; the next whole frame
  // is answered as usual.
  EXPECT_TRUE(port.exchange({request.begin(), request.begin() + 20}, 43, std::chrono::milliseconds(200)).empty());
  const auto reply = port.exchange(request, 43);
  ASSERT_EQ(reply.size(), 43u);
  EXPECT_TRUE(envelopeCrcValid(std::span<const std::uint8_t, 43>(reply.data(), 43)));
  // Another slave's frame gets silence.
  const Envelope foreign = buildEnvelope(10, std::span<const std::uint8_t, 39>(inner.data(), 39));
  EXPECT_TRUE(port.exchange({foreign.begin(), foreign.end()}, 43, std::chrono::milliseconds(300)).empty());
}

TEST(SimProgram, AnnouncesItselfWhileRunningAndLeavesNoLiveEntry) {
  const auto link = scratch("link");
  {
    SimProcess sim({"--name", "bench-7", "--link", link.string()});
    ASSERT_FALSE(sim.port().empty());
    EXPECT_TRUE(listed("bench-7"));
    // --link makes a symbolic link pointing at the simulator's pty.
    EXPECT_EQ(std::filesystem::read_symlink(link), sim.port());
    for (const auto& e : listSimulators())
      if (e.name == "bench-7") {
        EXPECT_EQ(e.portPath, sim.port());
      }
    // The port list finds simulators by name: a second one may not take it.
    SimProcess twin({"--name", "bench-7"});
    // A name already in the registry stops the second simulator before it opens a pty. It exits
    // with status 1 and an error text.
    EXPECT_TRUE(twin.port().empty());
    EXPECT_EQ(twin.wait(), 1);
    EXPECT_NE(twin.errorText().find("already running"), std::string::npos);
    // A SIGTERM stop exits with 0 and removes both the registry entry and the symbolic link.
    EXPECT_EQ(sim.stop(SIGTERM), 0);
    EXPECT_FALSE(listed("bench-7"));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
  }
  {
    // A killed simulator cannot clean up: its entry is stale and not listed.
    SimProcess sim({"--name", "killed-8"});
    ASSERT_TRUE(listed("killed-8"));
    // The entry file is named by the simulator's pid. After SIGKILL it is left behind, yet
    // listSimulators no longer reports it.
    const auto entryFile = simulatorRegistryFolder() / (std::to_string(sim.pid()) + ".port");
    EXPECT_TRUE(std::filesystem::exists(entryFile));
    sim.stop(SIGKILL);
    EXPECT_FALSE(listed("killed-8"));
  }
  {
    SimProcess sim({});
    ASSERT_FALSE(sim.port().empty());
    // Without --name, the name is vesk-sim- plus the pty's file name, e.g. /dev/pts/5 gives
    // vesk-sim-5.
    EXPECT_TRUE(listed("vesk-sim-" + std::filesystem::path(sim.port()).filename().string()));
    EXPECT_EQ(sim.stop(SIGINT), 0);
  }
}

TEST(SimProgram, LoadsAProjectFileIntoBothMemories) {
  auto config = testing::buildConfigurationImage({{5, 1, "Блок"}, {25, 23, "Реле"}});
  std::vector<std::uint8_t> file(config);
  // Appends 131072 logic bytes following i*7+3 mod 256: 3, 10, 17 and so on.
  for (std::size_t i = 0; i < 131072; ++i) file.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  const auto path = scratch("project.kr5");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  SimProcess sim({"--load", path.string(), "--password", "77"});
  RawPort port(sim.port());
  // The piece address is p1 | p2<<8 | p3<<16, so 0x20, 0x01, 0 gives 0x120. The 32 data bytes at
  // reply offset 5 must match the configuration image from offset 0x120.
  const auto piece = port.exchange(usbRequest(0xFF, 0x20, 0x01, 0, 0x20, true, 77), 39);
  ASSERT_EQ(piece.size(), 39u);
  EXPECT_TRUE(std::equal(piece.begin() + 5, piece.begin() + 37, config.begin() + 0x120));
  // 0xE0 | 0xFF<<8 | 0x01<<16 gives 0x1FFE0, the last 32 of the 131072 logic bytes. The file
  // offset 32768 is where the test takes the logic part of the file to begin.
  const auto logic = port.exchange(usbRequest(0xFF, 0xE0, 0xFF, 0x01, 0x60, true, 77), 39);
  ASSERT_EQ(logic.size(), 39u);
  EXPECT_TRUE(std::equal(logic.begin() + 5, logic.begin() + 37, file.begin() + 32768 + 0x1FFE0));
  const auto types = port.exchange(usbRequest(0xFF, 0, 32, 1, 0xE0, true, 77), 39);
  ASSERT_EQ(types.size(), 39u);
  // Type table data is indexed by address minus one: address 5 has type 1, address 25 has type 23,
  // and the unused address 6 reads 0xFF.
  EXPECT_EQ(types[5 + 4], 1);
  EXPECT_EQ(types[5 + 24], 23);
  EXPECT_EQ(types[5 + 5], 0xFF);
  // Without the password the same request is ignored.
  EXPECT_TRUE(port.exchange(usbRequest(0xFF, 0, 32, 1, 0xE0), 39, std::chrono::milliseconds(300)).empty());
  std::filesystem::remove(path);
}

TEST(SimProgram, RefusesBadOptionsAndMissingFilesWithAMessage) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  // Malformed or unknown options exit with 2 and an unopenable project file with 1. In every case
  // no pty is reported, and the error text contains the listed message.
  const Case cases[] = {
      {{"--address", "248"}, 2, "--address"},
      {{"--extra", "5"}, 2, "ADDR:VALUE"},
      {{"--unhealthy", "5:9"}, 2, "--unhealthy"},
      {{"--password", "10000"}, 2, "--password"},
      {{"--wobble"}, 2, "Неизвестный параметр: --wobble"},
      {{"--load", "/nonexistent/x.kr5"}, 1, "cannot open project file"},
  };
  for (const Case& c : cases) {
    SimProcess sim(c.arguments);
    EXPECT_TRUE(sim.port().empty());
    EXPECT_EQ(sim.wait(), c.status) << c.message;
    EXPECT_NE(sim.errorText().find(c.message), std::string::npos) << c.message;
  }
}

}  // namespace
}  // namespace vesk::sim
