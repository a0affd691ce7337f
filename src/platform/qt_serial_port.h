#pragma once
// The link's serial port on QSerialPort: real ports (COM3, ttyUSB0) and
// pseudo-terminal paths (/dev/pts/5) alike. A name that is neither a path nor
// a system port but the name of a running simulator is looked up in the
// simulator registry and opens that simulator's pseudo-terminal.
//
// Reads follow the time-out rules the link sets: with the "wait forever"
// interval and multiplier a read returns at once with what is queued, or
// waits at most the read constant for the first byte; otherwise it waits at
// most multiplier × bytes + constant in all, and no longer than the interval
// between two bytes once some have come.
#include <QSerialPort>

#include "link/serial_port.h"
#include "platform/simulator_registry.h"  // resolvePortName

namespace vesk {

class QtSerialPort final : public SerialPort {
 public:
  QtSerialPort();
  ~QtSerialPort() override;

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
  bool isOpen() const override;

 private:
  QSerialPort port_;
  PortTimeouts timeouts_;
  PortOpenError openError_ = PortOpenError::None;
};

// The kind of a failed open for QSerialPort's error code.
PortOpenError portOpenErrorFromQt(QSerialPort::SerialPortError error);

}  // namespace vesk
