// vesk under Ctrl+C and over a line that changes replies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cli_process.h"
#include "platform/unusable_ports.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::readWhole;
using test::runVesk;
using test::SimProcess;

// `vesk args...` in the background, standard error into a file.
class RunningVesk {
 public:
  RunningVesk(const fs::path& errFile, std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), VESK_CLI_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, VESK_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningVesk() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void interrupt() const { kill(pid_, SIGINT); }
  // The exit status, -1 when it ended by a signal or did not end in time.
  int wait(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Waits, with a generous deadline, until the trace `vesk --trace` writes
// holds more lines than the connection test's two: the command has begun
// its own frames, so Ctrl+C now meets the command and not the start-up.
bool commandUnderway(const fs::path& trace) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    const std::string text = readWhole(trace);
    if (std::count(text.begin(), text.end(), '\n') > 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// How many lines of standard error begin with "Ошибка".
std::size_t errorLineCount(const std::string& err) {
  std::size_t lines = 0;
  for (std::size_t at = err.find("Ошибка"); at != std::string::npos;
       at = err.find("Ошибка", at + 1))
    if (at == 0 || err[at - 1] == '\n') ++lines;
  return lines;
}

class VeskInterrupts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vesk-int-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto imported = runVesk(
        dir,
        {"import", std::string(VESK_TEST_DATA_DIR) + "/examples/small.xml", "-o", path("a.kr5")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(VeskInterrupts, CtrlCDuringAReadLeavesNoFileAndFails) {
  // At 115200 bit/s on the wire a whole read takes half a minute.
  SimProcess sim({"--load", path("a.kr5"), "--wire-baud", "115200"});
  RunningVesk read(dir / "err.txt", {"read", "--full", "-o", path("b.kr5"), "--port", sim.port(),
                                     "--trace", path("trace.txt")});
  ASSERT_TRUE(read.started());
  ASSERT_TRUE(commandUnderway(dir / "trace.txt"));
  read.interrupt();
  const int status = read.wait(std::chrono::seconds(10));
  const std::string err = readWhole(dir / "err.txt");
  EXPECT_NE(status, 0) << err;
  EXPECT_NE(status, -1) << "it should end by itself, promptly: " << err;
  EXPECT_FALSE(fs::exists(path("b.kr5")));
  EXPECT_NE(err.find("Операция отменена"), std::string::npos) << err;
  EXPECT_EQ(err.find("Ошибка при чтении"), std::string::npos) << err;
  // The port is left usable.
  const auto clock = runVesk(dir, {"clock", "--port", sim.port()});
  EXPECT_EQ(clock.exitCode, 0) << clock.err;
}

TEST_F(VeskInterrupts, CtrlCDuringAWriteLetsItFinish) {
  // A device that holds a configuration: its backup takes the used pieces
  // only. Ctrl+C comes once the command sends its own frames, when the
  // write already holds it.
  SimProcess sim({"--load", path("a.kr5"), "--wire-baud", "19200"});
  RunningVesk write(dir / "err.txt",
                    {"write", path("a.kr5"), "--port", sim.port(), "--trace", path("trace.txt")});
  ASSERT_TRUE(write.started());
  ASSERT_TRUE(commandUnderway(dir / "trace.txt"));
  write.interrupt();
  // Twice, once the first was heard: still no way out.
  const auto heard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (readWhole(dir / "err.txt").find("продолжается") == std::string::npos &&
         std::chrono::steady_clock::now() < heard)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  write.interrupt();
  const int status = write.wait(std::chrono::seconds(60));
  const std::string err = readWhole(dir / "err.txt");
  ASSERT_NE(err.find("продолжается и не может быть прервана"), std::string::npos)
      << "the write was over before Ctrl+C: " << err;
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(err.find("Запись завершена"), std::string::npos) << err;
  // Said once, however often Ctrl+C comes.
  EXPECT_EQ(err.find("продолжается"), err.rfind("продолжается"));
}

// Every 7th reply changed: the read succeeds and the project holds exactly
// the images the simulator was loaded with.
TEST_F(VeskInterrupts, ReadOverALineThatChangesRepliesGivesTheExactImages) {
  SimProcess sim({"--load", path("a.kr5"), "--corrupt-every", "7"});
  const auto read = runVesk(dir, {"read", "-o", path("b.kr5"), "--port", sim.port()});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.err.find("не защищены"), std::string::npos) << read.err;
  const std::string a = readWhole(dir / "a.kr5");
  const std::string b = readWhole(dir / "b.kr5");
  ASSERT_GE(a.size(), 163840u);
  ASSERT_EQ(b.size(), 163840u);
  EXPECT_TRUE(a.compare(0, 163840, b) == 0);
}

// Each way a device command can fail is told in one "Ошибка" line, with
// its own cause, whatever the command.
TEST_F(VeskInterrupts, EachFailureIsToldOnceWithItsCause) {
  SimProcess held({"--load", path("a.kr5")});
  SimProcess locked({"--load", path("a.kr5"), "--password", "1234"});
  const testing::HeldPort holder(held.port());
  ASSERT_TRUE(holder.held());
  const testing::SilentLine silent;
  ASSERT_TRUE(silent.ready());

  const std::vector<std::vector<std::string>> commands = {{"clock"},
                                                          {"read", "-o", path("b.kr5")},
                                                          {"write", path("a.kr5")},
                                                          {"events"},
                                                          {"faults"},
                                                          {"params", "1"}};
  struct Cause {
    const char* name;
    std::vector<std::string> link;
    const char* told;
    std::size_t commandCount;  // a silent line costs each command its retries
  };
  const std::vector<Cause> causes = {
      {"no port", {"--port", "/dev/no-such-adapter"}, "адаптер подключён", commands.size()},
      {"busy", {"--port", held.port()}, "занят", commands.size()},
      {"no answer", {"--port", silent.path()}, "Нет ответа от устройства", 2},
      {"wrong password",
       {"--port", locked.port(), "--password", "4321"},
       "Неверный пароль",
       commands.size()},
  };
  // A port this user may not open: a pseudo-terminal with no rights for
  // anybody. Root opens it all the same, so only other users see the row.
  std::vector<Cause> allCauses = causes;
  const testing::SilentLine closed;
  const std::string& closedPort = closed.path();
  if (::geteuid() != 0 && ::chmod(closedPort.c_str(), 0) == 0)
    allCauses.push_back(
        {"no permission", {"--port", closedPort}, "Нет доступа к порту", commands.size()});
  for (const Cause& cause : allCauses) {
    for (std::size_t c = 0; c < cause.commandCount; ++c) {
      std::vector<std::string> args = commands[c];
      SCOPED_TRACE(std::string(cause.name) + ": " + args.front());
      args.insert(args.end(), cause.link.begin(), cause.link.end());
      const auto r = runVesk(dir, args);
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_EQ(errorLineCount(r.err), 1u) << r.err;
      EXPECT_NE(r.err.find(cause.told), std::string::npos) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(path("b.kr5")));
}

TEST_F(VeskInterrupts, APortThatIsNotThereSaysSoOnce) {
  const std::vector<std::vector<std::string>> commands = {
      {"clock"}, {"read", "-o", path("b.kr5")}, {"write", path("a.kr5")}, {"events"}, {"faults"}};
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args.front());
    args.insert(args.end(), {"--port", "/dev/no-such-adapter"});
    const auto r = runVesk(dir, args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(errorLineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("Ошибка соединения с устройством"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("адаптер подключён"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Нет ответа"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vesk
