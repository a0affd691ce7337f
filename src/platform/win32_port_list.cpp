/*
 * Builds the Windows serial port list from three sources merged in a fixed order: the ports-class
 * devices from the set-up API, with friendly names and USB vendor ids; the SERIALCOMM registry
 * key; and, only under Wine, the COM links in the prefix's dosdevices folder. appendMissingPorts
 * adds each later source by case-insensitive name, so for a duplicate the earlier source's entry
 * wins. The text helpers above the Windows block are plain string parsing and build on every
 * system.
 */
#include "platform/win32_port_list.h"

#include <algorithm>
#include <cctype>

#ifdef _WIN32
#include <windows.h>
// windows.h first: the set-up API headers need its types.
#include <setupapi.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#endif

namespace vesk {

namespace {

std::string upper(std::string_view text) {
  std::string result(text);
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char &c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace

std::optional<std::uint16_t> usbVendorIdFromHardwareId(std::string_view hardwareId) {
  const std::string text = upper(hardwareId);
  const auto at = text.find("VID_");
  // Four characters must follow "VID_": for "USB\VID_10C4&PID_EA60", at is 4, and digits 8 to 11
  // give 0x10C4.
  if (at == std::string::npos || at + 8 > text.size()) return std::nullopt;
  std::uint16_t id = 0;
  for (std::size_t i = at + 4; i < at + 8; ++i) {
    const char c = text[i];
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    id = static_cast<std::uint16_t>(id * 16 + digit);
  }
  return id;
}

std::optional<std::string> comPortFromDosDeviceName(std::string_view entry) {
  const std::string name = upper(entry);
  // A length of 4 to 9 allows "COM" plus one to six digits: "com12" becomes "COM12", while "COM"
  // alone or "COM1X" give none.
  if (name.size() < 4 || name.size() > 9 || name.rfind("COM", 0) != 0) return std::nullopt;
  if (!std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return name;
}

void appendMissingPorts(std::vector<PortInfo> &ports, const std::vector<PortInfo> &more) {
  for (const PortInfo &port : more) {
    const std::string name = upper(port.portName);
    // The check runs against ports as it grows, so a name repeated inside more is also added only
    // once.
    const bool listed = std::any_of(ports.begin(), ports.end(), [&](const PortInfo &known) {
      return upper(known.portName) == name;
    });
    if (!listed) ports.push_back(port);
  }
}

#ifdef _WIN32

namespace {

// {4D36E978-E325-11CE-BFC1-08002BE10318}: the ports (COM and LPT) class.
constexpr GUID kPortsClass = {
    0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

std::string toUtf8(const wchar_t *text, std::size_t length) {
  if (length == 0) return {};
  // The first call measures the UTF-8 size and the second fills a buffer of exactly that size; the
  // explicit length means no terminator is written.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), size, nullptr,
                        nullptr);
  return result;
}

std::string toUtf8(const std::wstring &text) { return toUtf8(text.data(), text.size()); }

// A string property of a device: the size first, then the text into a
// zero-filled buffer of that size. Empty when the device has none.
std::wstring deviceProperty(HDEVINFO set, SP_DEVINFO_DATA &device, DWORD property) {
  DWORD size = 0;
  // The sizing call must fail with ERROR_INSUFFICIENT_BUFFER to report the size; success or any
  // other error means the property is absent.
  if (::SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, nullptr, 0, &size) ||
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
    return {};
  // size is in bytes; one extra zeroed wide character guarantees a terminator even if the stored
  // text lacks one.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr,
                                           reinterpret_cast<BYTE *>(buffer.data()), size, nullptr))
    return {};
  return std::wstring(buffer.data());  // the first string of a multi-string
}

std::vector<PortInfo> portsClassDevices() {
  std::vector<PortInfo> ports;
  const HDEVINFO set = ::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return ports;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  // SetupDiEnumDeviceInfo fails past the last device, which ends the loop.
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    std::optional<PortInfo> port =
        portFromFriendlyName(toUtf8(deviceProperty(set, device, SPDRP_FRIENDLYNAME)));
    if (!port) continue;  // an LPT port, or a name without "COM"
    // A device with no hardware id or no VID in it gets no vendor id.
    port->usbVendorId =
        usbVendorIdFromHardwareId(toUtf8(deviceProperty(set, device, SPDRP_HARDWAREID)));
    ports.push_back(std::move(*port));
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return ports;
}

// Value name: the kernel device (\Device\Serial0); value: the COM name.
std::vector<PortInfo> registeredSerialPorts() {
  std::vector<PortInfo> ports;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return ports;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256;
    wchar_t data[256] = {};
    DWORD dataBytes = sizeof(data) - sizeof(wchar_t);  // room for a terminator
    DWORD type = 0;
    const LONG status = ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                        reinterpret_cast<BYTE *>(data), &dataBytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // A value that fails or is not a plain string is skipped, and enumeration goes on with the
    // next index.
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    PortInfo port;
    // wcsnlen bounds the scan by the bytes actually returned, in case the value has no terminator.
    port.portName = toUtf8(std::wstring(data, wcsnlen(data, dataBytes / sizeof(wchar_t))));
    if (!port.portName.empty()) ports.push_back(std::move(port));
  }
  ::RegCloseKey(key);
  return ports;
}

bool runningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  // Only Wine's ntdll exports wine_get_version, so its presence identifies Wine.
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The prefix's dosdevices folder as a Windows path, through Wine's own
// mapping of Unix paths (kernel32's wine_get_dos_file_name).
std::filesystem::path wineDosDevicesFolder() {
  using ToDosName = wchar_t *(CDECL *)(const char *);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return {};
  const auto toDos = reinterpret_cast<ToDosName>(
      reinterpret_cast<void *>(::GetProcAddress(kernel, "wine_get_dos_file_name")));
  if (toDos == nullptr) return {};
  std::string prefix;
  if (const char *explicitPrefix = std::getenv("WINEPREFIX"); explicitPrefix && *explicitPrefix)
    prefix = explicitPrefix;
  else if (const char *home = std::getenv("HOME"); home && *home)
    prefix = std::string(home) + "/.wine";
  else
    return {};
  // The returned wide string lives on the process heap, so it is copied into a path before
  // HeapFree.
  wchar_t *dos = toDos((prefix + "/dosdevices").c_str());
  if (dos == nullptr) return {};
  std::filesystem::path folder(dos);
  ::HeapFree(::GetProcessHeap(), 0, dos);
  return folder;
}

// Wine lists a dosdevices link only when its target exists, so a port whose
// device has gone is not offered.
std::vector<PortInfo> wineLinkedPorts() {
  std::vector<PortInfo> ports;
  const std::filesystem::path folder = wineDosDevicesFolder();
  if (folder.empty()) return ports;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
    if (auto name = comPortFromDosDeviceName(toUtf8(entry.path().filename().wstring()))) {
      PortInfo port;
      port.portName = std::move(*name);
      ports.push_back(std::move(port));
    }
  }
  // COM2 before COM10: by number, as the device manager orders them.
  std::sort(ports.begin(), ports.end(), [](const PortInfo &a, const PortInfo &b) {
    // stoul gets at least one digit here, because comPortFromDosDeviceName accepted only "COM"
    // followed by digits.
    return std::stoul(a.portName.substr(3)) < std::stoul(b.portName.substr(3));
  });
  return ports;
}

}  // namespace

std::vector<PortInfo> win32SerialPorts() {
  std::vector<PortInfo> ports = portsClassDevices();
  appendMissingPorts(ports, registeredSerialPorts());
  // Wine entries come last, so a name already known from the device set or the registry keeps
  // those details.
  if (runningUnderWine()) appendMissingPorts(ports, wineLinkedPorts());
  return ports;
}

#endif  // _WIN32

}  // namespace vesk
