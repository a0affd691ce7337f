// How a load keys blocks of a type the catalogue does not know, and how it
// names them, next to a known block with the same name record.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogue.h"
#include "device/device_load.h"
#include "device/device_tree.h"

namespace vesk {
namespace {

class UnknownTypeLoad : public ::testing::Test {
 protected:
  UnknownTypeLoad()
      : model_(std::make_unique<DeviceModel>()),
        catalogue_(std::filesystem::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages_) {}

  void word(std::size_t at, std::uint16_t v) {
    model_->configurationImage[at] = static_cast<std::uint8_t>(v & 0xFF);
    model_->configurationImage[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  // A name record of total length `length` whose text is `text` (ASCII).
  std::uint16_t name(std::uint16_t length, const std::string& text = {}) {
    const auto at = static_cast<std::uint16_t>(next_);
    word(at, length);
    model_->configurationImage[at + 2u] = 1;
    model_->configurationImage[at + 3u] = 7;
    std::copy(text.begin(), text.end(), model_->configurationImage.begin() + at + 4);
    next_ += 4 + text.size();
    return at;
  }
  std::uint16_t descriptor(std::uint8_t type, std::uint8_t address, std::uint16_t nameRecord) {
    const auto at = static_cast<std::uint16_t>(next_);
    model_->configurationImage[at] = type;
    model_->configurationImage[at + 1u] = address;
    word(at + 2u, nameRecord);
    next_ += 4;
    return at;
  }
  void slot(unsigned address, std::uint16_t d) { word(2 * address, d); }

  std::string load() {
    LoadDeviceModel(*model_, catalogue_, messages_);
    return formatDeviceTree(*model_);
  }

  std::unique_ptr<DeviceModel> model_;
  RecordingMessages messages_;
  Catalogue catalogue_;
  std::size_t next_ = 3000;
};

TEST_F(UnknownTypeLoad, SlotsAreComparedWithThePreviousUnknownBlockOnly) {
  // The first unknown block without a name record has the offset of the
  // initial "previous" block, 0: skipped.
  slot(1, descriptor(0x72, 1, 0));
  const std::uint16_t a = descriptor(0x70, 0, name(5, "A"));
  const std::uint16_t b = descriptor(0x71, 0, name(5, "B"));
  slot(2, a);
  slot(3, a);  // same block as slot 2: skipped
  slot(4, b);
  slot(5, a);  // not the previous one: shown again
  slot(6, descriptor(0x72, 6, 0));  // after another unknown block: shown
  EXPECT_EQ(load(),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  Неизвестные устройства\n"
            "    [002] A\n"
            "    [004] B\n"
            "    [005] A\n"
            "    [006] Нет данных\n");
  EXPECT_FALSE(model_->blocks[0].inUse);
  EXPECT_FALSE(model_->blocks[2].inUse);
  EXPECT_EQ(model_->blocks[1].typeCode, 0x70);
  EXPECT_EQ(model_->blocks[1].orderPosition, 7);
  EXPECT_TRUE(messages_.entries.empty());
}

TEST_F(UnknownTypeLoad, ShortNameRecordsOfKnownAndUnknownBlocks) {
  // Length 4 holds no text: a known block shows it empty, an unknown one
  // "Нет данных" with kind and order 0; length 0 is "Нет данных" for both.
  slot(8, descriptor(13, 8, name(4)));
  slot(9, descriptor(0x70, 9, name(4)));
  slot(10, descriptor(13, 10, name(0)));
  slot(11, descriptor(0x71, 11, name(0)));
  EXPECT_EQ(load(),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  [008] \n"
            "  [010] Нет данных\n"
            "  Неизвестные устройства\n"
            "    [009] Нет данных\n"
            "    [011] Нет данных\n");
  EXPECT_EQ(model_->blocks[7].orderPosition, 7);
  EXPECT_EQ(model_->blocks[8].orderPosition, 0);
  EXPECT_EQ(model_->blocks[8].entryKind, 0);
  EXPECT_EQ(model_->blocks[9].orderPosition, 0);
}

}  // namespace
}  // namespace vesk
