// The pure rules of the Win32 port and port list, which compile everywhere:
// the device path of a port name, the notice kind of an open error, the
// vendor id of a hardware id, the COM names of Wine's dosdevices folder and
// the merge of the system's lists. The calls themselves run under Wine
// (tests/windows).
#include <gtest/gtest.h>

#include "platform/win32_port_list.h"
#include "platform/win32_serial_port.h"

namespace vesk {
namespace {

TEST(Win32PortNames, DevicePathReachesEveryComNumber) {
  EXPECT_EQ(win32DevicePath("COM3"), L"\\\\.\\COM3");
  EXPECT_EQ(win32DevicePath("COM12"),
            L"\\\\.\\COM12");  // COM10 and above need the prefix
  EXPECT_EQ(win32DevicePath("\\\\.\\COM7"), L"\\\\.\\COM7");
  EXPECT_EQ(win32DevicePath("\\\\?\\usb#vid"), L"\\\\?\\usb#vid");
  EXPECT_EQ(win32DevicePath(""), L"");
}

TEST(Win32PortNames, OpenErrorsNameTheirCause) {
  struct Case {
    std::uint32_t error;
    PortOpenError kind;
  };
  for (const Case &c :
       {Case{0, PortOpenError::None}, Case{2, PortOpenError::Absent},
        Case{3, PortOpenError::Absent}, Case{123, PortOpenError::Absent},
        Case{1167, PortOpenError::Absent},
        // The second opener of a COM port is refused access.
        Case{5, PortOpenError::Busy}, Case{32, PortOpenError::Busy}, Case{170, PortOpenError::Busy},
        Case{87, PortOpenError::Other}, Case{31, PortOpenError::Other}})
    EXPECT_EQ(portOpenErrorFromWin32(c.error), c.kind) << c.error;
}

TEST(Win32PortNames, VendorIdFromHardwareId) {
  EXPECT_EQ(usbVendorIdFromHardwareId("USB\\VID_10C4&PID_EA60&REV_0100"), 0x10C4);
  EXPECT_EQ(usbVendorIdFromHardwareId("usb\\vid_10c4&pid_ea60"), 0x10C4);
  EXPECT_EQ(usbVendorIdFromHardwareId("FTDIBUS\\VID_0403+PID_6001+A1"), 0x0403);
  EXPECT_EQ(usbVendorIdFromHardwareId("ACPI\\PNP0501"), std::nullopt);
  EXPECT_EQ(usbVendorIdFromHardwareId("USB\\VID_10"),
            std::nullopt);  // cut short
  EXPECT_EQ(usbVendorIdFromHardwareId("USB\\VID_10G4"), std::nullopt);
}

TEST(Win32PortNames, DosDeviceEntriesThatAreComPorts) {
  EXPECT_EQ(comPortFromDosDeviceName("com5"), "COM5");
  EXPECT_EQ(comPortFromDosDeviceName("COM12"), "COM12");
  for (const char *other : {"c:", "z:", "com", "com5x", "lpt1", "", "com99999999999999999999"})
    EXPECT_EQ(comPortFromDosDeviceName(other), std::nullopt) << other;
}

TEST(Win32PortNames, RegistryPortsJoinTheDeviceSetOnce) {
  std::vector<PortInfo> ports = {{"COM7", "Silicon Labs CP210x USB to UART Bridge", 0x10C4},
                                 {"COM1", "Communications Port", std::nullopt}};
  appendMissingPorts(
      ports, {{"COM1", "", std::nullopt}, {"com7", "", std::nullopt}, {"COM5", "", std::nullopt}});
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].description, "Silicon Labs CP210x USB to UART Bridge");
  EXPECT_EQ(ports[2].portName, "COM5");
  // The automatic choice still finds the adapter, wherever it stands.
  const PortList list = buildPortList(ports, /*automaticChoice=*/true);
  EXPECT_EQ(list.items[0], "(COM7)Silicon Labs CP210x USB to UART Bridge");
  EXPECT_EQ(list.items[2], "(COM5)");
  EXPECT_EQ(list.selected, 0);
}

}  // namespace
}  // namespace vesk
