/*
 * Implements the link's serial port over the Win32 communications API, plus two portable helpers:
 * win32DevicePath turns a port name into a device path, and portOpenErrorFromWin32 sorts
 * GetLastError codes into absent, busy or other. Win32SerialPort holds one handle, and open closes
 * any earlier one first. Every other operation returns failure or an error result while the handle
 * is null, so calls made before open or after close are refused.
 */
#include "platform/win32_serial_port.h"

#include <algorithm>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk {

namespace {

// Windows error codes (winerror.h), spelled out so that the mapping is the
// same, and testable, on every system.
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kInvalidName = 123;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kBusy = 170;
constexpr std::uint32_t kBadNetPath = 53;
constexpr std::uint32_t kDeviceNotConnected = 1167;

}  // namespace

// An empty name returns empty, so open reports Absent instead of opening the bare prefix.
std::wstring win32DevicePath(const std::string &portName) {
  if (portName.empty()) return {};
  std::wstring name;
#ifdef _WIN32
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, portName.data(),
                                         static_cast<int>(portName.size()), nullptr, 0);
  if (size > 0) {
    name.resize(static_cast<std::size_t>(size));
    ::MultiByteToWideChar(CP_UTF8, 0, portName.data(), static_cast<int>(portName.size()),
                          name.data(), size);
  }
#else
  // Port names are ASCII; anything else is kept byte for byte, which is
  // all the tests of the path rule need off Windows.
  name.assign(portName.begin(), portName.end());
#endif
  // Already-prefixed names pass through, so callers may hand in full device paths; "COM12" becomes
  // "\\.\COM12".
  if (name.rfind(L"\\\\.\\", 0) == 0 || name.rfind(L"\\\\?\\", 0) == 0) return name;
  return L"\\\\.\\" + name;
}

PortOpenError portOpenErrorFromWin32(std::uint32_t error) {
  switch (error) {
    case 0:
      return PortOpenError::None;
    case kFileNotFound:
    case kPathNotFound:
    case kInvalidName:
    case kBadNetPath:
    case kDeviceNotConnected:
      return PortOpenError::Absent;
    case kAccessDenied:
    case kSharingViolation:
    case kBusy:
      return PortOpenError::Busy;
    default:
      return PortOpenError::Other;
  }
}

#ifdef _WIN32

namespace {

HANDLE asHandle(void *h) { return static_cast<HANDLE>(h); }

// This keeps byte counts above the 32-bit range from wrapping when they are passed to the API.
DWORD clampToDword(std::size_t n) {
  return static_cast<DWORD>(std::min<std::size_t>(n, std::numeric_limits<DWORD>::max()));
}

}  // namespace

Win32SerialPort::~Win32SerialPort() { close(); }

bool Win32SerialPort::open(const std::string &name) {
  close();
  // The kind is set before any step, so a failed open never keeps the previous open's None.
  openError_ = PortOpenError::Other;
  const std::wstring path = win32DevicePath(name);
  if (path.empty()) {
    openError_ = PortOpenError::Absent;
    return false;
  }
  // Read and write, no sharing, an existing device, synchronous I/O.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    openError_ = portOpenErrorFromWin32(::GetLastError());
    // A failed CreateFileW with last error 0 would map to None; forcing Other keeps lastOpenError
    // consistent with the false return.
    if (openError_ == PortOpenError::None) openError_ = PortOpenError::Other;
    return false;
  }
  handle_ = h;
  openError_ = PortOpenError::None;
  return true;
}

bool Win32SerialPort::applySettings(const LineSettings &s) {
  if (handle_ == nullptr) return false;
  DCB dcb{};
  dcb.DCBlength = sizeof(dcb);
  if (!::GetCommState(asHandle(handle_), &dcb)) return false;
  // What the link decides; XON/XOFF, the error character, continue-on-XOFF,
  // the special characters and the XON/XOFF limits stay as the driver has
  // them.
  dcb.BaudRate = s.baudRate;
  dcb.fBinary = s.binary ? TRUE : FALSE;
  dcb.fParity = s.parityCheck ? TRUE : FALSE;
  dcb.fOutxCtsFlow = s.hardwareFlowControl ? TRUE : FALSE;
  dcb.fOutxDsrFlow = s.hardwareFlowControl ? TRUE : FALSE;
  // In flow-control mode DTR and RTS follow the handshake; otherwise both are held low.
  dcb.fDtrControl = s.hardwareFlowControl ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = s.hardwareFlowControl ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = s.abortOnError ? TRUE : FALSE;
  dcb.ByteSize = s.dataBits;
  switch (s.parity) {
    case Parity::None:
      dcb.Parity = NOPARITY;
      break;
    case Parity::Even:
      dcb.Parity = EVENPARITY;
      break;
    case Parity::Odd:
      dcb.Parity = ODDPARITY;
      break;
  }
  // Any stop-bit setting other than Two becomes one stop bit.
  dcb.StopBits = s.stopBits == StopBits::Two ? TWOSTOPBITS : ONESTOPBIT;
  return ::SetCommState(asHandle(handle_), &dcb) != FALSE;
}

bool Win32SerialPort::applyTimeouts(const PortTimeouts &t) {
  if (handle_ == nullptr) return false;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = t.readInterval;
  timeouts.ReadTotalTimeoutMultiplier = t.readTotalMultiplier;
  timeouts.ReadTotalTimeoutConstant = t.readTotalConstant;
  timeouts.WriteTotalTimeoutMultiplier = t.writeTotalMultiplier;
  timeouts.WriteTotalTimeoutConstant = t.writeTotalConstant;
  return ::SetCommTimeouts(asHandle(handle_), &timeouts) != FALSE;
}

bool Win32SerialPort::setQueueSizes(std::size_t input, std::size_t output) {
  // Sizes beyond a DWORD are clamped, not wrapped.
  return handle_ != nullptr &&
         ::SetupComm(asHandle(handle_), clampToDword(input), clampToDword(output)) != FALSE;
}

bool Win32SerialPort::purge(bool abortPending) {
  if (handle_ == nullptr) return false;
  DWORD flags = PURGE_TXCLEAR | PURGE_RXCLEAR;
  // The abort flags also cancel reads and writes in progress, not only queued data.
  if (abortPending) flags |= PURGE_TXABORT | PURGE_RXABORT;
  return ::PurgeComm(asHandle(handle_), flags) != FALSE;
}

bool Win32SerialPort::clearErrors(PortStatus &status) {
  if (handle_ == nullptr) return false;
  DWORD errors = 0;
  COMSTAT comstat{};
  if (!::ClearCommError(asHandle(handle_), &errors, &comstat)) return false;
  // Only the queue counts are reported; ClearCommError clears the error bits, and they are
  // dropped.
  status.bytesIn = comstat.cbInQue;
  status.bytesOut = comstat.cbOutQue;
  return true;
}

IoResult Win32SerialPort::write(std::span<const std::uint8_t> bytes) {
  if (handle_ == nullptr) return {IoStatus::Error, 0};
  DWORD written = 0;
  // One call writes at most the DWORD maximum, so a larger span may be written only in part; the
  // count says how much went.
  if (::WriteFile(asHandle(handle_), bytes.data(), clampToDword(bytes.size()), &written, nullptr))
    return {IoStatus::Ok, written};
  if (::GetLastError() == ERROR_IO_PENDING) return {IoStatus::Pending, written};
  return {IoStatus::Error, written};
}

IoResult Win32SerialPort::read(std::span<std::uint8_t> into) {
  if (handle_ == nullptr) return {IoStatus::Error, 0};
  // An empty span succeeds without a system call.
  if (into.empty()) return {IoStatus::Ok, 0};
  DWORD got = 0;
  if (::ReadFile(asHandle(handle_), into.data(), clampToDword(into.size()), &got, nullptr))
    return {IoStatus::Ok, std::min<std::size_t>(got, into.size())};
  if (::GetLastError() == ERROR_IO_PENDING)
    return {IoStatus::Pending, std::min<std::size_t>(got, into.size())};
  return {IoStatus::Error, 0};
}

void Win32SerialPort::close() {
  if (handle_ == nullptr) return;
  ::CloseHandle(asHandle(handle_));
  // Resetting to null makes a repeated close do nothing, which the destructor and open rely on.
  handle_ = nullptr;
}

#endif  // _WIN32

}  // namespace vesk
