/*
 * Drives a serial terminal directly through POSIX calls. open resolves the name, opens the device
 * non-blocking, and takes both an advisory lock and the terminal's exclusive mode. applySettings
 * puts the line in raw mode with the requested framing. write and read loop over non-blocking
 * calls and poll, with deadlines computed on each call from what applyTimeouts stored. Every I/O
 * method checks fd_ first, and close clears exclusive mode before releasing the descriptor.
 */
#ifndef _WIN32
#include "platform/posix_serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/simulator_registry.h"

namespace vesk {

namespace {

// The wait used when no total time-out applies: a write whose multiplier and constant are both
// zero, or a read with a zero total.
constexpr int kUnboundedMs = 5000;

// Only these six rates are supported. Any other rate gives B0, which applySettings refuses.
speed_t speedConstant(std::uint32_t baud) {
  switch (baud) {
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

// Caps a wait at 60 s so that it fits poll's int argument.
int boundedMs(std::uint64_t ms) { return static_cast<int>(std::min<std::uint64_t>(ms, 60000)); }

std::uint64_t elapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - since)
                                        .count());
}

// Waits for the descriptor; false on time-out or error.
bool waitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    // Only the requested events count, so a POLLERR or POLLHUP alone gives false.
    return r > 0 && (p.revents & events) != 0;
  }
}

}  // namespace

PosixSerialPort::~PosixSerialPort() { close(); }

bool PosixSerialPort::open(const std::string& name) {
  close();
  // Preset so that every early return below reports a generic failure, unless a step sets a more
  // specific kind.
  openError_ = PortOpenError::Other;
  std::string path = resolvePortName(name);
  if (path.empty()) return false;
  // A bare name such as ttyUSB0 becomes /dev/ttyUSB0; a name containing any slash is used as
  // given.
  if (path.find('/') == std::string::npos) path = "/dev/" + path;
  // O_NONBLOCK keeps open from waiting on the modem lines and makes read and write return at once;
  // all waiting is then done with poll.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    openError_ = portOpenErrorFromErrno(errno);
    return false;
  }
  termios probe{};
  if (::tcgetattr(fd, &probe) != 0) {  // not a terminal: not ours to use
    ::close(fd);
    return false;
  }
  // The advisory lock stops only programs that also lock the device. The exclusive mode set after
  // it refuses any further open of the terminal.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // held by another program
    const int error = errno;
    ::close(fd);
    openError_ = error == EWOULDBLOCK ? PortOpenError::Busy : portOpenErrorFromErrno(error);
    return false;
  }
  ::ioctl(fd, TIOCEXCL);
  fd_ = fd;
  openError_ = PortOpenError::None;
  return true;
}

bool PosixSerialPort::applySettings(const LineSettings& s) {
  if (fd_ < 0) return false;
  const speed_t speed = speedConstant(s.baudRate);
  termios t{};
  if (speed == B0 || ::tcgetattr(fd_, &t) != 0) return false;
  ::cfmakeraw(&t);
  // cfmakeraw has turned off echo, line editing and signal characters. The size, parity, stop and
  // flow bits are cleared next so that only the requested ones end up set.
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= s.dataBits == 7 ? CS7 : CS8;
  // cfmakeraw leaves the parity check as it was; without parity it is off.
  t.c_iflag &= ~static_cast<tcflag_t>(INPCK);
  if (s.parity != Parity::None) {
    t.c_cflag |= PARENB;
    if (s.parity == Parity::Odd) t.c_cflag |= PARODD;
    if (s.parityCheck) t.c_iflag |= INPCK;
  }
  if (s.stopBits == StopBits::Two) t.c_cflag |= CSTOPB;
  if (s.hardwareFlowControl) t.c_cflag |= CRTSCTS;
  // Binary frames: software flow control would swallow 0x11 and 0x13.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With VMIN and VTIME at zero, read returns at once with whatever is queued.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    // A pseudo-terminal drops PARENB; when that was the only change asked
    // for, tcsetattr reports that nothing could be done. What the terminal
    // holds then is all it can hold of the request.
    termios held{};
    // OR-ing PARENB into both sides makes the comparison ignore it, so a terminal that holds
    // everything except parity counts as success. Any other flag difference, or a different output
    // speed, fails.
    const tcflag_t parity = PARENB;
    if (::tcgetattr(fd_, &held) != 0 || (held.c_cflag | parity) != (t.c_cflag | parity) ||
        held.c_iflag != t.c_iflag || ::cfgetospeed(&held) != speed)
      return false;
  }
  if (!s.hardwareFlowControl) {
    // Modem lines low; pseudo-terminals have none, which is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIC, &lines);
  }
  return true;
}

// Only stored here; read and write turn the values into deadlines on each call.
bool PosixSerialPort::applyTimeouts(const PortTimeouts& timeouts) {
  timeouts_ = timeouts;
  return true;
}

// Queue sizes are ignored; the call only reports whether the port is open.
bool PosixSerialPort::setQueueSizes(std::size_t, std::size_t) { return fd_ >= 0; }

// Both queues are discarded whatever abortPending says.
bool PosixSerialPort::purge(bool) { return fd_ >= 0 && ::tcflush(fd_, TCIOFLUSH) == 0; }

// No error state is kept on this port, so only the queued byte counts are filled; a failed ioctl
// leaves 0.
bool PosixSerialPort::clearErrors(PortStatus& status) {
  if (fd_ < 0) return false;
  int in = 0, out = 0;
  ::ioctl(fd_, FIONREAD, &in);
  ::ioctl(fd_, TIOCOUTQ, &out);
  status.bytesIn = static_cast<std::uint32_t>(std::max(in, 0));
  status.bytesOut = static_cast<std::uint32_t>(std::max(out, 0));
  return true;
}

IoResult PosixSerialPort::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return {IoStatus::Error, 0};
  // The deadline is multiplier × bytes + constant in ms. For example, multiplier 2 and constant
  // 100 give 120 ms for 10 bytes.
  std::uint64_t limit =
      static_cast<std::uint64_t>(timeouts_.writeTotalMultiplier) * bytes.size() +
      timeouts_.writeTotalConstant;
  if (limit == 0) limit = kUnboundedMs;
  const auto start = std::chrono::steady_clock::now();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // EAGAIN (output queue full) or EINTR leads to a poll for room, limited to what is left of the
    // deadline.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return {IoStatus::Error, done};
    const std::uint64_t spent = elapsedMs(start);
    if (spent >= limit || !waitFor(fd_, POLLOUT, boundedMs(limit - spent))) break;
  }
  // A time-out is not an error here: the result is Ok with the count written so far, and the
  // caller compares that count to the size.
  return {IoStatus::Ok, done};
}

IoResult PosixSerialPort::read(std::span<std::uint8_t> into) {
  if (fd_ < 0) return {IoStatus::Error, 0};
  if (into.empty()) return {IoStatus::Ok, 0};
  std::size_t got = 0;
  bool failed = false;
  // Reads until the buffer is full or nothing more is queued. Only a real error, not EAGAIN or
  // EINTR, sets failed.
  auto take = [&] {
    while (got < into.size()) {
      const ssize_t n = ::read(fd_, into.data() + got, into.size() - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) failed = true;
      return;
    }
  };

  // Both fields at kWaitForever select the return-at-once mode: take what is queued now, or wait
  // once for the first byte.
  const bool returnAtOnce = timeouts_.readInterval == PortTimeouts::kWaitForever &&
                            timeouts_.readTotalMultiplier == PortTimeouts::kWaitForever;
  take();
  if (returnAtOnce) {
    // Nothing queued yet: wait at most the read constant for input, then take whatever has
    // arrived.
    if (got == 0 && !failed && waitFor(fd_, POLLIN, boundedMs(timeouts_.readTotalConstant)))
      take();
    return {failed && got == 0 ? IoStatus::Error : IoStatus::Ok, got};
  }

  const auto start = std::chrono::steady_clock::now();
  // A total of 0 means no overall deadline, and each wait is then kUnboundedMs.
  const std::uint64_t total =
      static_cast<std::uint64_t>(timeouts_.readTotalMultiplier) * into.size() +
      timeouts_.readTotalConstant;
  while (got < into.size() && !failed) {
    const std::uint64_t spent = elapsedMs(start);
    if (total != 0 && spent >= total) break;
    std::uint64_t wait = total != 0 ? total - spent : kUnboundedMs;
    // Once bytes have arrived, the interval caps the wait for the next one, so a pause longer than
    // the interval ends the read.
    if (got > 0 && timeouts_.readInterval != 0)
      wait = std::min<std::uint64_t>(wait, timeouts_.readInterval);
    if (!waitFor(fd_, POLLIN, boundedMs(wait))) break;
    take();
  }
  // Error only when a failure left nothing read; bytes read before a failure are returned as Ok.
  return {failed && got == 0 ? IoStatus::Error : IoStatus::Ok, got};
}

void PosixSerialPort::close() {
  if (fd_ < 0) return;
  // The exclusive flag belongs to the terminal, not to this descriptor: it
  // outlives the close while another program (a simulator holding its pty)
  // keeps the terminal open, and would refuse the next per-frame open.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  // Marking the port closed makes a second close, such as the destructor's after an explicit
  // close, a no-op.
  fd_ = -1;
}

}  // namespace vesk
#endif
