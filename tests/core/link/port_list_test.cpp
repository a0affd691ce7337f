// Port list items and the automatic choice of the device's adapter.
#include <gtest/gtest.h>

#include "link/port_list.h"

namespace vesk {
namespace {

// Checks how port list items are built: the port name in parentheses, then its description. A port
// whose third field is 0x10C4 gets the adapter's description in place of, or before, its own. An
// empty list shows one placeholder item. With automatic choice the later of the matching adapters
// is selected; without it, the first item is. Friendly names of the form "description (NAME)" are
// parsed into ports. Building from friendly names keeps, in these cases, only the upper-case COM
// names.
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
  // With an empty description the 0x10C4 port gets the adapter's description alone.
  EXPECT_EQ(portItemText({"ttyUSB1", "", 0x10C4}),
            "(ttyUSB1)Silicon Labs CP210x USB to UART Bridge");
}

TEST(PortList, FriendlyNames) {
  const auto adapter = portFromFriendlyName("Silicon Labs CP210x USB to UART Bridge (COM7)");
  ASSERT_TRUE(adapter);
  EXPECT_EQ(portItemText(*adapter), "(COM7)Silicon Labs CP210x USB to UART Bridge");
  // A parenthesised part that is not a bare port name gives no port.
  EXPECT_FALSE(portFromFriendlyName("Bluetooth link (port 3)"));
  const auto bare = portFromFriendlyName("COM");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->portName, "CO");
  EXPECT_EQ(bare->description, "");
}

TEST(PortList, FromTheFriendlyNamesOfThePortsClass) {
  struct Case {
    std::vector<std::string> names;
    bool automatic;
    std::vector<std::string> items;
    int selected;
  };
  const std::vector<Case> cases{
      {{}, false, {"Выберите COM порт"}, 0},
      {{"Bluetooth link", "Printer port (LPT1)"}, true, {}, -1},
      {{"Communications Port (COM1)", "Modem", "Silicon Labs CP210x USB to UART Bridge (COM7)",
        "Silicon Labs CP210x USB to UART Bridge (COM9)", "USB Serial Port (com4)"},
       true,
       {"(COM1)Communications Port", "(COM7)Silicon Labs CP210x USB to UART Bridge",
        "(COM9)Silicon Labs CP210x USB to UART Bridge"},
       2},
      {{"Communications Port (COM1)", "Silicon Labs CP210x USB to UART Bridge (COM7)"},
       false,
       {"(COM1)Communications Port", "(COM7)Silicon Labs CP210x USB to UART Bridge"},
       0},
  };
  for (const auto& c : cases) {
    // Names that exist but all fail to parse give an empty list selected at -1, not the
    // placeholder that an empty input gets.
    const PortList list = buildPortListFromFriendlyNames(c.names, c.automatic);
    EXPECT_EQ(list.items, c.items) << c.names.size();
    EXPECT_EQ(list.selected, c.selected) << c.names.size();
  }
}

}  // namespace
}  // namespace vesk
