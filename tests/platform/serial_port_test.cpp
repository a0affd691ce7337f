// The link through both serial ports (QSerialPort and the POSIX terminal
// port) on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/clock_record.h"
#include "link/link.h"
#include "link/port_open_error.h"
#include "platform/port_list.h"
#include "platform/posix_serial_port.h"
#include "platform/qt_serial_port.h"
#include "platform/simulator_registry.h"
#include "pty_peer.h"

namespace vesk::testing {
namespace {

enum class Backend { Qt, Posix };

std::unique_ptr<SerialPort> makePort(Backend backend) {
  if (backend == Backend::Qt) return std::make_unique<QtSerialPort>();
  return std::make_unique<PosixSerialPort>();
}

class PortOnPty : public ::testing::TestWithParam<Backend> {};

PtyPeer::Data clockData(const std::uint8_t*) {
  PtyPeer::Data d{};
  const auto record = encodeClockRecord({123, 9, 5, 14, 7, 3, 24});
  std::copy(record.begin(), record.end(), d.begin());
  // Bytes a terminal in its default mode would eat or translate.
  d[8] = 0x11;
  d[9] = 0x13;
  d[10] = 0x0D;
  d[11] = 0x0A;
  d[12] = 0x03;
  d[13] = 0x7F;
  return d;
}

TEST_P(PortOnPty, ReadsTheClockOverUsbAndRs485) {
  for (bool rs485 : {false, true}) {
    PtyPeer peer(rs485);
    ASSERT_TRUE(peer.ready());
    peer.setData(clockData);
    const auto port = makePort(GetParam());
    TSprintM link(*port);
    link.PortName = "(" + peer.slavePath() + ")pty";
    link.Connected = 1;
    link.LinkMode = rs485 ? kLinkRs485 : kLinkUsb;
    link.ModbusAddress = 3;
    link.BaudIndex = 3;
    FrameData out{};
    ASSERT_EQ(link.ReadClock(out), kSuccess) << rs485;
    EXPECT_EQ(clockText(decodeClockRecord(out)), "Время: 14:05:09:0123\tДата: Март, 07 2024");
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 8, out.begin() + 14),
              (std::vector<std::uint8_t>{0x11, 0x13, 0x0D, 0x0A, 0x03, 0x7F}));
    // Two commands in a row: the port is opened and closed for each.
    ASSERT_EQ(link.ReadClock(out), kSuccess) << rs485;
    EXPECT_FALSE(port->isOpen());
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::size_t at = rs485 ? 2 : 0;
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

TEST_P(PortOnPty, APortInUseCannotBeOpenedTwice) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  const auto first = makePort(GetParam());
  const auto second = makePort(GetParam());
  ASSERT_TRUE(first->open(peer.slavePath()));
  EXPECT_FALSE(second->open(peer.slavePath()));
  first->close();
  EXPECT_TRUE(second->open(peer.slavePath()));
  second->close();
#ifdef TIOCGEXCL
  // The peer still holds the terminal, as a simulator does: a closed port
  // must not leave it exclusive, or every later open by a user without
  // administrator rights fails with "busy".
  const int probe = ::open(peer.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  int exclusive = -1;
  ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(probe);
#endif
}

// Time runs fast so that the two 10-second deadlines pass in moments.
class FastClock final : public MillisecondClock {
 public:
  std::uint64_t nowMs() override { return now += 250; }
  std::uint64_t now = 0;
};

TEST_P(PortOnPty, SilentPeerAndMissingPortFail) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  peer.setSilent(true);
  const auto port = makePort(GetParam());
  FastClock clock;
  TSprintM link(*port, clock);
  link.PortName = "(" + peer.slavePath() + ")pty";
  link.Connected = 1;
  std::uint8_t flag = 0;
  EXPECT_EQ(link.ReadPasswordRequired(flag), kFailure);
  EXPECT_EQ(peer.requests().size(), 2u);
  EXPECT_FALSE(port->isOpen());

  link.PortName = "(/dev/pts/no-such-terminal)pty";
  EXPECT_EQ(link.ReadPasswordRequired(flag), kFailure);
  link.PortName = "no parentheses";
  EXPECT_EQ(link.ReadPasswordRequired(flag), kFailure);
}

TEST_P(PortOnPty, AFailedOpenTellsWhetherThePortIsAbsentOrBusy) {
  const auto port = makePort(GetParam());
  EXPECT_FALSE(port->open("/dev/pts/no-such-terminal"));
  EXPECT_EQ(port->lastOpenError(), PortOpenError::Absent);

  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  const auto holder = makePort(GetParam());
  ASSERT_TRUE(holder->open(peer.slavePath()));
  EXPECT_FALSE(port->open(peer.slavePath()));
  EXPECT_EQ(port->lastOpenError(), PortOpenError::Busy);
  holder->close();
  ASSERT_TRUE(port->open(peer.slavePath()));
  EXPECT_EQ(port->lastOpenError(), PortOpenError::None);
  port->close();
}

// The permission case needs a user without rights to the device: as root
// the test opens a pseudo-terminal only root may use from a child that has
// given up root; as another user, a terminal with no rights at all.
TEST(PosixPortOpen, AForbiddenPortIsANoPermissionError) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string path = ::ptsname(master);
  ASSERT_EQ(::chown(path.c_str(), 0, 0), ::geteuid() == 0 ? 0 : -1);
  ASSERT_EQ(::chmod(path.c_str(), ::geteuid() == 0 ? 0600 : 0000), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    PosixSerialPort port;
    const bool opened = port.open(path);
    ::_exit(opened ? 101 : static_cast<int>(port.lastOpenError()));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "could not give up root";
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(PortOpenError::NoPermission));
}

TEST(QtPortOpen, QtErrorsMapToTheirKind) {
  EXPECT_EQ(portOpenErrorFromQt(QSerialPort::NoError), PortOpenError::None);
  EXPECT_EQ(portOpenErrorFromQt(QSerialPort::PermissionError), PortOpenError::NoPermission);
  EXPECT_EQ(portOpenErrorFromQt(QSerialPort::DeviceNotFoundError), PortOpenError::Absent);
  EXPECT_EQ(portOpenErrorFromQt(QSerialPort::OpenError), PortOpenError::Other);
}

TEST_P(PortOnPty, ASimulatorIsListedAndOpenedByItsName) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("vesk-link-test-" + std::to_string(::getpid()));
  ::setenv("VESK_SIM_REGISTRY", folder.c_str(), 1);
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  const auto entry = registerSimulator({peer.slavePath(), "vesk-sim-test", ::getpid()});
  ASSERT_FALSE(entry.empty());

  const PortList list = listPorts(true);
  ASSERT_FALSE(list.items.empty());
  EXPECT_EQ(list.items.front(), "(vesk-sim-test)Симулятор ВЕСК");
  EXPECT_EQ(resolvePortName("vesk-sim-test"), peer.slavePath());

  const auto port = makePort(GetParam());
  TSprintM link(*port);
  link.PortName = list.items.front();
  link.Connected = 1;
  std::uint8_t flag = 7;
  EXPECT_EQ(link.ReadPasswordRequired(flag), kSuccess);
  EXPECT_EQ(flag, 0);

  unregisterSimulator(entry);
  std::filesystem::remove_all(folder);
  ::unsetenv("VESK_SIM_REGISTRY");
}

INSTANTIATE_TEST_SUITE_P(Ports, PortOnPty, ::testing::Values(Backend::Qt, Backend::Posix),
                         [](const auto& info) {
                           return info.param == Backend::Qt ? std::string("QSerialPort")
                                                            : std::string("Posix");
                         });

// The connection dialog tries the chosen item's port before OK: a port that
// opens says nothing, one that is not there says so.
TEST(PortProbe, TellsWhyTheChosenPortWillNotOpen) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ready());
  PosixSerialPort port;
  EXPECT_EQ(probePortOpen(port, "(" + peer.slavePath() + ")Терминал"), "");
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(probePortOpen(port, "(/dev/vesk-no-such-adapter)Адаптер"),
            portOpenErrorText(PortOpenError::Absent));
  EXPECT_EQ(probePortOpen(port, "Выберите COM порт"), "");
}

}  // namespace
}  // namespace vesk::testing
