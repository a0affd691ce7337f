// The link through QSerialPort on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "device/clock_record.h"
#include "link/link.h"
#include "platform/port_list.h"
#include "platform/qt_serial_port.h"
#include "platform/simulator_registry.h"
#include "pty_peer.h"

namespace vesk::testing {
namespace {

// The request is ignored. The data block starts with the encoded clock record and the rest stays
// zero; these values come back as 14:05:09:0123 and March 07 2024 in the expected text.
PtyPeer::Data clockData(const std::uint8_t*) {
  PtyPeer::Data d{};
  const auto record = encodeClockRecord({123, 9, 5, 14, 7, 3, 24});
  std::copy(record.begin(), record.end(), d.begin());
  return d;
}

// Each framing gets a fresh peer, port and link, so nothing carries over from the USB pass into
// the RS-485 pass.
TEST(QtSerialPortOnPty, ReadsTheClockOverUsbAndRs485) {
  for (bool rs485 : {false, true}) {
    PtyPeer peer(rs485);
    ASSERT_TRUE(peer.ready());
    peer.setData(clockData);
    QtSerialPort port;
    TSprintM link(port);
    // Port list items take the form of a path in parentheses followed by a label, as the simulator
    // test below shows; here the path is the peer's slave terminal.
    link.PortName = "(" + peer.slavePath() + ")pty";
    link.Connected = 1;
    link.LinkMode = rs485 ? kLinkRs485 : kLinkUsb;
    link.ModbusAddress = 3;
    link.BaudIndex = 3;
    FrameData out{};
    // Streaming rs485 into the assertion shows which framing failed.
    ASSERT_EQ(link.ReadClock(out), kSuccess) << rs485;
    EXPECT_EQ(clockText(decodeClockRecord(out)), "Время: 14:05:09:0123\tДата: Март, 07 2024");
    // Two commands in a row: the port is opened and closed for each.
    ASSERT_EQ(link.ReadClock(out), kSuccess) << rs485;
    EXPECT_FALSE(port.isOpen());
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Under RS-485 the 39-byte frame sits after two envelope bytes: the Modbus address and 0x41.
    const std::size_t at = rs485 ? 2 : 0;
    // These are fixed bytes of a clock-read request, at frame offsets 0, 3, 37 and 38.
    EXPECT_EQ(requests[0][at + 0], 0xFF);
    EXPECT_EQ(requests[0][at + 3], 0x05);
    EXPECT_EQ(requests[0][at + 37], 0xDA);
    EXPECT_EQ(requests[0][at + 38], 0x72);
    if (rs485) {
      EXPECT_EQ(requests[0][0], 3);
      EXPECT_EQ(requests[0][1], 0x41);
    }
  }
}

// Time runs fast so that the two 10-second deadlines pass in moments.
class FastClock final : public MillisecondClock {
 public:
  // Each call moves time on by 250 ms, so a 10 s deadline passes after 40 reads of the clock.
  std::uint64_t nowMs() override { return now += 250; }
  std::uint64_t now = 0;
};

TEST(QtSerialPortOnPty, SilentPeerAndMissingPortFail) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  peer.setSilent(true);
  QtSerialPort port;
  FastClock clock;
  TSprintM link(port, clock);
  link.PortName = "(" + peer.slavePath() + ")pty";
  link.Connected = 1;
  std::uint8_t flag = 0;
  EXPECT_EQ(link.ReadPasswordRequired(flag), kFailure);
  // Two requests reach the silent peer before the link gives up, one for each deadline, and the
  // port is left closed.
  EXPECT_EQ(peer.requests().size(), 2u);
  EXPECT_FALSE(port.isOpen());

  // A path that does not exist, and a name with no parenthesised path, both fail without any peer
  // involved.
  link.PortName = "(/dev/pts/no-such-terminal)pty";
  EXPECT_EQ(link.ReadPasswordRequired(flag), kFailure);
  link.PortName = "no parentheses";
  EXPECT_EQ(link.ReadPasswordRequired(flag), kFailure);
}

TEST(QtSerialPortOnPty, ASimulatorIsListedAndOpenedByItsName) {
  // The folder is named after the process id so that parallel runs do not share a registry. The
  // variable points the registry code at this folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("vesk-link-test-" + std::to_string(::getpid()));
  ::setenv("VESK_SIM_REGISTRY", folder.c_str(), 1);
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  const auto entry = registerSimulator({peer.slavePath(), "vesk-sim-test", ::getpid()});
  ASSERT_FALSE(entry.empty());

  // With true, the registered simulator comes first as its name in parentheses plus a label, and
  // resolvePortName maps that name back to the slave path.
  const PortList list = listPorts(true);
  ASSERT_FALSE(list.items.empty());
  EXPECT_EQ(list.items.front(), "(vesk-sim-test)Симулятор ВЕСК");
  EXPECT_EQ(resolvePortName("vesk-sim-test"), peer.slavePath());

  QtSerialPort port;
  TSprintM link(port);
  link.PortName = list.items.front();
  link.Connected = 1;
  // The flag starts at 7 so that the test can see it overwritten. With no data function set, the
  // peer answers all-zero data, which gives 0.
  std::uint8_t flag = 7;
  EXPECT_EQ(link.ReadPasswordRequired(flag), kSuccess);
  EXPECT_EQ(flag, 0);

  // The registration, the folder and the variable are removed so that later tests list no
  // simulator.
  unregisterSimulator(entry);
  std::filesystem::remove_all(folder);
  ::unsetenv("VESK_SIM_REGISTRY");
}

}  // namespace
}  // namespace vesk::testing
