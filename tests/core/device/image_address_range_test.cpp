#include <gtest/gtest.h>

#include <memory>

#include "common/messages.h"
#include "config/configuration_image.h"

namespace vesk {
namespace {

// The image covers addresses 1..126: a block at 126 is written, one at 127
// (the control unit's address) is not, nor does it reserve descriptor room.
TEST(ImageAddressRange, BlockAt126IsWrittenAndAt127Not) {
  auto blocks = std::make_unique<BlockTable>();
  for (std::uint8_t a : {126, 127}) {
    BlockRecord& b = (*blocks)[a - 1u];
    b.typeCode = 6;
    b.address = a;
    b.inUse = 1;
    b.name = "R";
  }
  auto image = std::make_unique<ConfigurationImage>();
  std::uint16_t length = 0;
  std::uint8_t succeeded = 0;
  RecordingMessages messages;
  ASSERT_TRUE(buildImage(*blocks, *image, length, succeeded, messages));
  EXPECT_EQ((*image)[254], 1);
  EXPECT_EQ(imageWord(*image, 2 * 126), 255);
  EXPECT_EQ((*image)[255], 6);
  EXPECT_EQ((*image)[256], 126);
  // Name records start after the one reserved descriptor of type 6.
  EXPECT_EQ(imageWord(*image, 257), 255 + 6);
  // Name "R" (5 bytes) and the empty record of the type's one output.
  EXPECT_EQ(length, 255 + 6 + 5 + 4);
}

}  // namespace
}  // namespace vesk
