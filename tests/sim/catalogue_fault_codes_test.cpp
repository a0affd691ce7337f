/*
 * Checks which fault codes readCatalogueFaultCodes takes from an XML catalogue. The codes 0x0101,
 * 0x1F20 and 0x0203 are kept in document order, and a missing file gives an empty list.
 */
#include "sim/catalogue_fault_codes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace vesk::sim {
namespace {

TEST(CatalogueFaultCodes, TakesOnlyCodesTheFaultJournalCanLookUp) {
  const auto file = std::filesystem::temp_directory_path() / ("vesk-sim-codes-" + std::to_string(::getpid()) + ".xml");
  std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <device code="1" InCount="2" OutCount="1"/>
  <errors>
    <e Ecode="0x0101" num="1" type="InSignal"/>
    <e Ecode="0x00ab"/>
    <e Ecode="0102"/>
    <e Ecode="0x0101"/>
    <group><e Ecode="0x0777"/></group>
    <e Ecode="0x1F20"/>
  </errors>
  <errors><x Ecode="0x0203"/></errors>
</root>)";
  // Left out are 0x00ab, the unprefixed 0102, the second 0x0101 and the 0x0777 nested in a group,
  // while a direct child of a second errors element counts even though it is not named e.
  EXPECT_EQ(readCatalogueFaultCodes(file), (std::vector<std::uint16_t>{0x0101, 0x1F20, 0x0203}));
  std::filesystem::remove(file);
  EXPECT_TRUE(readCatalogueFaultCodes(file).empty());
  // The catalogue shipped as test data must give at least one code.
  EXPECT_FALSE(readCatalogueFaultCodes(std::filesystem::path(VESK_TEST_DATA_DIR) / "zelvo_devs.xml").empty());
}

}  // namespace
}  // namespace vesk::sim
