// Loading the device model from a running simulator over a real
// pseudo-terminal, and a load whose port cannot be opened.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogue.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "link/link.h"

#ifdef VESK_SIM_PATH
#include "sim/sim_process.h"
#endif

namespace vesk {
namespace {

// The link's serial port over a pseudo-terminal's device path.
class PtyPort : public SerialPort {
 public:
  // Closing in the destructor means a Loaded going out of scope never keeps the pseudo-terminal's
  // descriptor open.
  ~PtyPort() override { close(); }
  bool open(const std::string& name) override {
    // O_NONBLOCK keeps read and write from blocking, so every wait goes through poll; O_NOCTTY
    // stops the pty from becoming the test process's controlling terminal.
    fd_ = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios t{};
    // Raw mode turns off echo and line editing, so frame bytes pass unchanged. If tcgetattr fails,
    // the port still counts as open with its current settings.
    if (::tcgetattr(fd_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(fd_, TCSANOW, &t);
    }
    return true;
  }
  bool applySettings(const LineSettings&) override { return fd_ >= 0; }
  bool applyTimeouts(const PortTimeouts& t) override {
    // The read wait is the total constant capped at 1000 ms and narrowed to int only after the
    // cap. For example, 5000 gives 1000 and 20 gives 20.
    waitMs_ = static_cast<int>(std::min<std::uint32_t>(t.readTotalConstant, 1000));
    return true;
  }
  bool setQueueSizes(std::size_t, std::size_t) override { return true; }
  // Discards both the unread input and the unsent output.
  bool purge(bool) override { return ::tcflush(fd_, TCIOFLUSH) == 0; }
  bool clearErrors(PortStatus& status) override {
    status = {};
    return true;
  }
  IoResult write(std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // A short write moves on by the bytes taken. A zero or failed write (such as EAGAIN) falls
      // to the poll below.
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else {
        pollfd p{fd_, POLLOUT, 0};
        // If no room appears within 100 ms, or poll fails, the write reports Error together with
        // the count already written.
        if (::poll(&p, 1, 100) <= 0) return {IoStatus::Error, done};
      }
    }
    return {IoStatus::Ok, done};
  }
  IoResult read(std::span<std::uint8_t> into) override {
    pollfd p{fd_, POLLIN, 0};
    // A timeout or a poll failure reports Ok with zero bytes, so the caller sees silence rather
    // than an error.
    if (::poll(&p, 1, waitMs_) <= 0) return {IoStatus::Ok, 0};
    const ssize_t n = ::read(fd_, into.data(), into.size());
    // A failed read (-1) also comes back as zero bytes.
    return {IoStatus::Ok, n > 0 ? static_cast<std::size_t>(n) : 0};
  }
  void close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool isOpen() const override { return fd_ >= 0; }

 private:
  int fd_ = -1;
  int waitMs_ = 2;
};

// Members initialise in declaration order: messages before the catalogue that reports into it, and
// port before the link that holds it.
struct Loaded {
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  RecordingMessages messages;
  Catalogue catalogue{std::filesystem::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages};
  PtyPort port;
  TSprintM link{port};

  explicit Loaded(const std::string& path) {
    // The device path goes inside parentheses ahead of the display name, the same PortName shape
    // the other tests here use.
    link.PortName = "(" + path + ")Симулятор ВЕСК";
    link.Connected = 1;
  }
};

TEST(DeviceRead, UnopenablePortKeepsRecordsAndTree) {
  Loaded l("/nonexistent/vesk-pty");
  // The three-argument load uses no link and builds the baseline tree the failed load must leave
  // untouched.
  ASSERT_TRUE(LoadDeviceModel(*l.model, l.catalogue, l.messages));
  l.model->nodeLink[4] = 1;  // stale state from an earlier load
  const std::string before = formatDeviceTree(*l.model);
  // Cleared so only what the failing load reports is counted below.
  l.messages.entries.clear();

  // The path does not exist, so the port cannot open. The load must report exactly one error, keep
  // the tree, reset the node tables, go offline and leave the link not busy.
  EXPECT_FALSE(LoadDeviceModel(*l.model, l.catalogue, l.messages, l.link));
  ASSERT_EQ(l.messages.entries.size(), 1u);
  EXPECT_EQ(l.messages.entries[0].title, "Ошибка");
  EXPECT_EQ(l.messages.entries[0].text, "Ошибка при чтении данных из устройства");
  EXPECT_EQ(formatDeviceTree(*l.model), before);
  EXPECT_EQ(l.model->nodeLink[4], 0);  // node tables back at their reset values
  EXPECT_EQ(l.model->nodeType[4], 0xFF);
  EXPECT_TRUE(l.model->offlineMode);
  EXPECT_EQ(l.link.Busy, 0);
}

#ifdef VESK_SIM_PATH
// Each --extra is ADDR:VALUE. 9:99 gives the unknown type shown as 0x63 (99 decimal), and 3:5
// gives a catalogued relay module at address 3.
TEST(DeviceRead, ModulesAnsweringOutsideAnEmptyConfiguration) {
  sim::testing::SimProcess sim({"--extra", "3:5", "--extra", "9:99", "--catalogue",
                                std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml"});
  ASSERT_FALSE(sim.port().empty()) << sim.errorText();
  Loaded l(sim.port());
  // Set beforehand so the test sees the load clear it.
  l.model->logicPresent = 1;

  ASSERT_TRUE(LoadDeviceModel(*l.model, l.catalogue, l.messages, l.link));
  EXPECT_FALSE(l.model->offlineMode);
  EXPECT_EQ(l.model->logicPresent, 0);
  // Node tables are indexed by address minus one, so index 126 is the control unit shown as [127].
  EXPECT_EQ(l.model->nodeLink[126], 2);
  EXPECT_EQ(l.model->configurationLength, 0);
  // The simulator's logic memory is empty: the load warns and goes on.
  ASSERT_EQ(l.messages.entries.size(), 1u);
  EXPECT_EQ(l.messages.entries[0].title, "Предупреждение");
  EXPECT_EQ(l.messages.entries[0].text, "Данные логики работы устройства не были загружены");
  // Address 9 is listed twice: once under unknown devices, because its type is not in the
  // catalogue, and once as outside the empty configuration.
  EXPECT_EQ(formatDeviceTree(*l.model),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  Неизвестные устройства\n"
            "    [009] Тип блока 0x63\n"
            "Не содержащиеся в конфигурации блоки\n"
            "  [003] Модуль реле МР-2\n"
            "  [009] Тип блока 0x63\n");
}
#endif

}  // namespace
}  // namespace vesk
