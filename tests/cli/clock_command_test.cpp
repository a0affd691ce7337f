// `vesk clock` end to end: the real program on a pseudo-terminal whose other
// side answers as the control unit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/crc16.h"
#include "device/clock_record.h"
#include "platform/pty_peer.h"

namespace vesk::testing {
namespace {

struct VeskRun {
  int code = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

VeskRun runVesk(const std::string& arguments) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto out = dir / ("vesk-clock-out-" + std::to_string(::getpid()));
  const auto err = dir / ("vesk-clock-err-" + std::to_string(::getpid()));
  const std::string command = std::string(VESK_CLI_PATH) + " clock " + arguments + " >" +
                              out.string() + " 2>" + err.string() + " </dev/null";
  VeskRun run;
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = slurp(out);
  run.err = slurp(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

PtyPeer::Data deviceClock(const std::uint8_t* frame) {
  PtyPeer::Data d{};
  if (frame[3] == 0x05) {
    const auto record = encodeClockRecord({123, 9, 5, 14, 7, 3, 24});
    std::copy(record.begin(), record.end(), d.begin());
  }
  return d;
}

TEST(VeskClock, ShowsAndSetsTheDeviceClock) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  peer.setData(deviceClock);
  const VeskRun shown = runVesk("--port " + peer.slavePath());
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, "Время: 14:05:09:0123\tДата: Март, 07 2024\n");
  EXPECT_EQ(peer.requests().size(), 2u);  // connection test, clock read

  // This device acknowledges the set but keeps its own time: the read-back
  // finds it out.
  const VeskRun kept = runVesk("--port " + peer.slavePath() + " --set '2024-02-29 23:59:58'");
  EXPECT_EQ(kept.code, 1);
  EXPECT_EQ(kept.err, "Ошибка: Данные записаны с ошибкой. Повторите запись\n");
  ASSERT_EQ(peer.requests().size(), 5u);  // connection test, set, read-back

  // A clock that takes the time it is given.
  auto clock = std::make_shared<PtyPeer::Data>();
  peer.setData([clock](const std::uint8_t* frame) {
    if (frame[0] == 0x7F && frame[1] == 0x08) std::copy_n(frame + 5, clock->size(), clock->begin());
    return frame[3] == 0x05 ? *clock : PtyPeer::Data{};
  });
  const VeskRun set = runVesk("--port " + peer.slavePath() + " --set '2024-02-29 23:59:58'");
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(set.out, "");
  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 8u);
  const auto& write = requests[6];
  EXPECT_EQ(std::vector<std::uint8_t>(write.begin(), write.begin() + 13),
            (std::vector<std::uint8_t>{0x7F, 0x08, 0x00, 0x00, 0xE0, 0, 0, 58, 59, 23, 29, 2, 24}));
}

TEST(VeskClock, Rs485AndPassword) {
  PtyPeer peer(/*rs485=*/true);
  ASSERT_TRUE(peer.ready());
  peer.setData([](const std::uint8_t* frame) {
    PtyPeer::Data d = deviceClock(frame);
    if (frame[3] == 0x0B) d[0] = 1;  // the device asks for a password
    return d;
  });
  // The peer seals its replies without the password, so with the password in
  // force the clock reply fails the check: the request still shows the
  // password in its checksum.
  const VeskRun run = runVesk("--port " + peer.slavePath() +
                          " --rs485 --address 5 --baud 3 --password 0042");
  EXPECT_NE(run.code, 0);
  EXPECT_EQ(run.err.find("0042"), std::string::npos);
  const auto requests = peer.requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0][0], 5);
  const auto& clockRead = requests[1];
  std::vector<std::uint8_t> withPrefix{42, 0, 0, 0};
  withPrefix.insert(withPrefix.end(), clockRead.begin() + 2, clockRead.begin() + 39);
  const std::uint16_t crc = crc16Modbus(withPrefix);
  EXPECT_EQ(clockRead[39], crcLow(crc));
  EXPECT_EQ(clockRead[40], crcHigh(crc));
}

TEST(VeskClock, BadInputAndNoDevice) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  for (const std::string bad : {"--set '2023-02-29 10:00:00'", "--set '1999-12-31 23:59:59'",
                                "--set '2024-01-01 24:00:00'", "--set 2024-01-01",
                                "--address 0", "--baud 4", "--password 12345", "--bogus"}) {
    const VeskRun run = runVesk("--port " + peer.slavePath() + " " + bad);
    EXPECT_EQ(run.code, 2) << bad;
    EXPECT_FALSE(run.err.empty()) << bad;
  }
  EXPECT_TRUE(peer.requests().empty());

  peer.setSilent(true);
  const VeskRun silent = runVesk("--port /dev/pts/no-such-terminal");
  EXPECT_NE(silent.code, 0);
  // A port that is not there is told by its cause, once.
  EXPECT_NE(silent.err.find("Ошибка соединения с устройством"), std::string::npos) << silent.err;
  EXPECT_EQ(silent.err.find("Нет ответа от устройства"), std::string::npos) << silent.err;
}

}  // namespace
}  // namespace vesk::testing
