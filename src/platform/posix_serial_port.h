#pragma once
// The link's serial port on the POSIX terminal interface, for Linux and
// other Unix systems. The link opens the port for every frame; QSerialPort
// writes and syncs a lock file to disk on each open, which costs
// milliseconds per frame wherever the lock folder is not in memory, so on
// Unix the program opens the device itself: exclusive mode and an advisory
// lock on the device replace the lock file. The time-out rules are those of
// QtSerialPort (see qt_serial_port.h); names resolve the same way, and a bare
// name such as ttyUSB0 means /dev/ttyUSB0.
#ifndef _WIN32
#include "link/serial_port.h"

namespace vesk {

class PosixSerialPort final : public SerialPort {
 public:
  PosixSerialPort() = default;
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool open(const std::string& name) override;
  PortOpenError lastOpenError() const override { return openError_; }
  bool applySettings(const LineSettings& settings) override;
  bool applyTimeouts(const PortTimeouts& timeouts) override;
  bool setQueueSizes(std::size_t input, std::size_t output) override;
  bool purge(bool abortPending) override;
  bool clearErrors(PortStatus& status) override;
  IoResult write(std::span<const std::uint8_t> bytes) override;
  IoResult read(std::span<std::uint8_t> into) override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }

 private:
  int fd_ = -1;
  PortOpenError openError_ = PortOpenError::None;
  PortTimeouts timeouts_;
};

}  // namespace vesk
#endif
