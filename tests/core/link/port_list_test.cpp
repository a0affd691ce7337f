// Port list items and the automatic choice of the device's adapter.
#include <gtest/gtest.h>

#include "link/port_list.h"

namespace vesk {
namespace {

TEST(PortList, ItemsAndTheAutomaticChoice) {
  const std::vector<PortInfo> ports{
      {"COM1", "Communications Port", std::nullopt},
      {"COM7", "Silicon Labs CP210x USB to UART Bridge", 0x10C4},
      {"ttyUSB0", "CP2102 USB to UART Bridge Controller", 0x10C4},
      {"ttyACM0", "Other adapter", 0x2341},
  };
  const PortList manual = buildPortList(ports, false);
  EXPECT_EQ(manual.items,
            (std::vector<std::string>{
                "(COM1)Communications Port", "(COM7)Silicon Labs CP210x USB to UART Bridge",
                "(ttyUSB0)Silicon Labs CP210x CP2102 USB to UART Bridge Controller",
                "(ttyACM0)Other adapter"}));
  EXPECT_EQ(manual.selected, 0);
  EXPECT_EQ(buildPortList(ports, true).selected, 2);  // the later of two adapters

  const PortList none = buildPortList({}, true);
  EXPECT_EQ(none.items, std::vector<std::string>{"Выберите COM порт"});
  EXPECT_EQ(none.selected, 0);
  EXPECT_EQ(portItemText({"ttyUSB1", "", 0x10C4}),
            "(ttyUSB1)Silicon Labs CP210x USB to UART Bridge");
}

TEST(PortList, FriendlyNames) {
  const auto adapter = portFromFriendlyName("Silicon Labs CP210x USB to UART Bridge (COM7)");
  ASSERT_TRUE(adapter);
  EXPECT_EQ(portItemText(*adapter), "(COM7)Silicon Labs CP210x USB to UART Bridge");
  EXPECT_FALSE(portFromFriendlyName("Bluetooth link (port 3)"));
  const auto bare = portFromFriendlyName("COM");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->portName, "CO");
  EXPECT_EQ(bare->description, "");
}

}  // namespace
}  // namespace vesk
