#pragma once
// The serial port as the link sees it: opened per exchange with plain line
// settings and read/write time-outs, purged, written, read for whatever has
// arrived, closed. The window and the command-line tool supply a QSerialPort
// implementation; tests supply scripted ports and real pseudo-terminals.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "link/port_open_error.h"

namespace vesk {

enum class Parity : std::uint8_t { None, Even, Odd };
enum class StopBits : std::uint8_t { One, Two };

// Line settings: what the link sets when it opens the port. Everything else
// (software flow control, special characters) stays as the driver has it.
struct LineSettings {
  std::uint32_t baudRate = 115200;
  std::uint8_t dataBits = 8;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;
  bool binary = true;            // no end-of-file processing
  bool parityCheck = true;       // the parity-check flag is on in both modes
  bool hardwareFlowControl = false;  // CTS/DSR output flow, DTR/RTS control
  bool abortOnError = false;
  bool operator==(const LineSettings&) const = default;
};

// Read and write time-outs in milliseconds. A read interval and read
// multiplier of kWaitForever each, with a small read constant, mean: return
// at once with whatever is queued, otherwise wait at most readTotalConstant
// for the first byte.
struct PortTimeouts {
  static constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;
  std::uint32_t readInterval = 0;
  std::uint32_t readTotalMultiplier = 0;
  std::uint32_t readTotalConstant = 0;
  std::uint32_t writeTotalMultiplier = 0;
  std::uint32_t writeTotalConstant = 0;
  bool operator==(const PortTimeouts&) const = default;
};

// Bytes waiting in the driver's queues, read when the error state is cleared.
struct PortStatus {
  std::uint32_t bytesIn = 0;
  std::uint32_t bytesOut = 0;
};

enum class IoStatus : std::uint8_t {
  Ok,       // done; count tells how many bytes moved
  Pending,  // accepted, still in progress (counts as done for a write)
  Error,
};

struct IoResult {
  IoStatus status = IoStatus::Error;
  std::size_t count = 0;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens the named port (a port name such as COM3 or ttyUSB0, or a device
  // path such as /dev/pts/5). Returns false when it cannot be opened. May
  // throw when the platform reports an unexpected error; the link catches
  // that and tells the user.
  virtual bool open(const std::string& name) = 0;
  // Why the last open failed (None after a successful one). Ports that
  // cannot tell say Other.
  virtual PortOpenError lastOpenError() const { return PortOpenError::Other; }
  virtual bool applySettings(const LineSettings& settings) = 0;
  virtual bool applyTimeouts(const PortTimeouts& timeouts) = 0;
  // Driver queue sizes for input and output.
  virtual bool setQueueSizes(std::size_t input, std::size_t output) = 0;
  // Discards queued input and output; abortPending also cancels reads and
  // writes in progress.
  virtual bool purge(bool abortPending) = 0;
  virtual bool clearErrors(PortStatus& status) = 0;
  virtual IoResult write(std::span<const std::uint8_t> bytes) = 0;
  // Reads at most into.size() bytes: whatever arrives within the read
  // time-outs, possibly none.
  virtual IoResult read(std::span<std::uint8_t> into) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
};

}  // namespace vesk
