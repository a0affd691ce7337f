#pragma once
// The link's serial port on the Windows communications functions, for the
// command-line tool built without Qt (vesk.exe). Each call is the one the
// link's rules are written in: CreateFileW on \\.\COMn with no sharing,
// GetCommState/SetCommState for the line, SetCommTimeouts, SetupComm,
// PurgeComm, ClearCommError, WriteFile and ReadFile without overlapped I/O.
// The time-outs are handed to the driver as they are, so a read with the
// "wait forever" interval and multiplier and a small constant returns at
// once with what is queued, as the link's reading loop expects.
#include <cstdint>
#include <string>

#include "link/serial_port.h"

namespace vesk {

// The device path for a port name: "COM3" gives \\.\COM3 (the only form
// that reaches COM10 and above); a name that already is a device path
// (\\.\…, \\?\…) stays as it is. Empty for an empty name.
std::wstring win32DevicePath(const std::string &portName);

// The kind of a failed CreateFileW for its GetLastError value. Windows
// answers "access denied" to the second opener of a COM port, so that
// means the port is taken, not that the user lacks a right.
PortOpenError portOpenErrorFromWin32(std::uint32_t error);

#ifdef _WIN32
class Win32SerialPort final : public SerialPort {
 public:
  Win32SerialPort() = default;
  ~Win32SerialPort() override;
  Win32SerialPort(const Win32SerialPort &) = delete;
  Win32SerialPort &operator=(const Win32SerialPort &) = delete;

  bool open(const std::string &name) override;
  PortOpenError lastOpenError() const override { return openError_; }
  bool applySettings(const LineSettings &settings) override;
  bool applyTimeouts(const PortTimeouts &timeouts) override;
  bool setQueueSizes(std::size_t input, std::size_t output) override;
  bool purge(bool abortPending) override;
  bool clearErrors(PortStatus &status) override;
  IoResult write(std::span<const std::uint8_t> bytes) override;
  IoResult read(std::span<std::uint8_t> into) override;
  void close() override;
  bool isOpen() const override { return handle_ != nullptr; }

 private:
  void *handle_ = nullptr;  // HANDLE; null when closed
  PortOpenError openError_ = PortOpenError::None;
};
#endif

}  // namespace vesk
