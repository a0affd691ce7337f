#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "sim/frame_assembler.h"

namespace vesk::sim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::microseconds kSpinMargin(300);

std::runtime_error systemError(const char* what) {
  return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

struct PendingReply {
  Clock::time_point due;
  std::vector<std::uint8_t> bytes;
};

}  // namespace

PtyServer::~PtyServer() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void PtyServer::open() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) throw systemError("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw systemError("grantpt/unlockpt");
  char name[128] = {};
  if (::ptsname_r(master_, name, sizeof name) != 0) throw systemError("ptsname");
  slavePath_ = name;
  // Holding the slave open keeps the master readable while no host has the
  // port open, and raw mode keeps the line discipline from echoing replies.
  slave_ = ::open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0) throw systemError("open pty slave");
  termios tio{};
  if (::tcgetattr(slave_, &tio) != 0) throw systemError("tcgetattr");
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B115200);
  ::cfsetospeed(&tio, B115200);
  if (::tcsetattr(slave_, TCSANOW, &tio) != 0) throw systemError("tcsetattr");
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  // Reply times are measured in fractions of a millisecond.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

std::chrono::nanoseconds PtyServer::lineTime(std::size_t bytes, unsigned baud) {
  if (baud == 0) return std::chrono::nanoseconds(0);
  return std::chrono::nanoseconds(static_cast<std::int64_t>(bytes) * 10 * 1'000'000'000LL / baud);
}

bool UnitListening::accepts(const WireSettings& wire) const {
  return (!baud || *baud == wire.baud) && (!parity || *parity == wire.parity) &&
         (!stopBits || *stopBits == wire.stopBits);
}

std::optional<WireSettings> PtyServer::hostSettings() const {
  termios tio{};
  if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) return std::nullopt;
  WireSettings wire;
  switch (::cfgetospeed(&tio)) {
    case B4800:
      wire.baud = 4800;
      break;
    case B9600:
      wire.baud = 9600;
      break;
    case B19200:
      wire.baud = 19200;
      break;
    case B38400:
      wire.baud = 38400;
      break;
    case B57600:
      wire.baud = 57600;
      break;
    case B115200:
      wire.baud = 115200;
      break;
    default:
      wire.baud = 0;
      break;
  }
  // The pseudo-terminal driver clears PARENB whatever the host sets, but
  // keeps PARODD and the input parity check the host turns on with it.
  if ((tio.c_cflag & PARENB) != 0 || (tio.c_iflag & INPCK) != 0)
    wire.parity = (tio.c_cflag & PARODD) != 0 ? Parity::Odd : Parity::Even;
  if ((tio.c_cflag & CSTOPB) != 0) wire.stopBits = StopBits::Two;
  return wire;
}

void PtyServer::serve(DeviceLine& line, unsigned wireBaud, const std::atomic<bool>& stop) {
  serve(std::vector<UnitOnLine>{UnitOnLine{&line, {}}}, wireBaud, stop);
}

void PtyServer::serve(const std::vector<UnitOnLine>& units, unsigned wireBaud,
                      const std::atomic<bool>& stop) {
  if (units.empty()) return;
  bool anyListening = false;
  for (const UnitOnLine& unit : units)
    anyListening =
        anyListening || unit.listening.baud || unit.listening.parity || unit.listening.stopBits;
  FrameAssembler assembler(units.front().line->frameSize(), std::chrono::milliseconds(50));
  std::deque<PendingReply> pending;
  std::vector<FrameAssembler::Frame> frames;
  std::uint8_t buffer[512];
  while (!stop.load()) {
    auto timeout = std::chrono::nanoseconds(std::chrono::milliseconds(100));
    if (!pending.empty()) {
      // A timed wait wakes a little late, so it ends short of the due time
      // and the last stretch is spun off; a paced reply then leaves within a
      // few microseconds of its line time.
      const auto left = pending.front().due - Clock::now();
      if (left <= kSpinMargin) {
        while (Clock::now() < pending.front().due) {
        }
        timeout = std::chrono::nanoseconds(0);
      } else {
        timeout = left - kSpinMargin;
      }
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timespec ts{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
    pollfd pfd{master_, POLLIN, 0};
    const int ready = ::ppoll(&pfd, 1, &ts, nullptr);
    if (ready < 0 && errno != EINTR) throw systemError("ppoll");
    if (ready > 0 && (pfd.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        frames.clear();
        const auto arrived = Clock::now();
        assembler.feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), arrived, frames);
        // Read once per burst: the host does not change its settings while
        // it waits for a reply.
        const std::optional<WireSettings> wire = anyListening ? hostSettings() : std::nullopt;
        for (auto& frame : frames) {
          std::vector<std::uint8_t> reply;
          unsigned delayMs = 0;
          for (const UnitOnLine& unit : units) {
            if (anyListening && (!wire || !unit.listening.accepts(*wire))) continue;
            reply = unit.line->respond(frame.bytes);
            delayMs = unit.line->delayMs();
            if (!reply.empty()) break;
          }
          if (reply.empty()) continue;
          auto due = frame.firstByte + lineTime(frame.bytes.size() + reply.size(), wireBaud) +
                     std::chrono::milliseconds(delayMs);
          if (!pending.empty() && due < pending.back().due) due = pending.back().due;
          pending.push_back({due, std::move(reply)});
        }
      }
    }
    while (!pending.empty() && pending.front().due <= Clock::now()) {
      const auto& bytes = pending.front().bytes;
      std::size_t written = 0;
      int stalls = 0;
      while (written < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
          written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
          if (stop.load()) return;
        } else if (n < 0 && errno == EAGAIN && ++stalls <= 5) {
          // A host that never reads nor purges fills the terminal's queue;
          // after a short wait the rest of the reply is lost, as on a line.
          pollfd out{master_, POLLOUT, 0};
          ::poll(&out, 1, 10);
        } else {
          break;
        }
      }
      pending.pop_front();
    }
  }
}

}  // namespace vesk::sim
