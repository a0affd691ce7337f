// The list of changes a write would make, from block tables built into
// images the way the editor builds them and decoded the way a device read
// or an opened project decodes them.
#include "project/configuration_diff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/configuration_image.h"

namespace vesk {
namespace {

struct Side {
  std::unique_ptr<BlockTable> blocks = std::make_unique<BlockTable>();
  std::unique_ptr<LogicImage> logic = std::make_unique<LogicImage>();

  BlockRecord& block(std::uint8_t address, std::uint8_t type, const std::string& name,
                     std::uint8_t order) {
    // Records sit at index address - 1, so address 3 is slot 2 and address 20 is slot 19, which is
    // why the cases below index slots one below the block number. The record is marked in use and
    // returned so the caller can fill its signals.
    BlockRecord& b = (*blocks)[address - 1];
    b.typeCode = type;
    b.address = address;
    b.inUse = 1;
    b.entryKind = 1;
    b.orderPosition = order;
    b.name = name;
    return b;
  }
  template <typename Entry>
  static void signal(Entry& e, EntryKind kind, std::uint8_t order, const std::string& text) {
    e.entryKind = static_cast<std::uint8_t>(kind);
    e.orderPosition = order;
    e.description = text;
  }
  // One program at `address`: the words in groups of nine, each group
  // followed by its (here unchecked) checksum, behind the image header.
  void program(std::uint8_t address, const std::vector<std::uint16_t>& words) {
    // Each word goes low byte first. After every ninth word (i % 9 == 8) two bytes are inserted,
    // so five words give 10 bytes and eighteen words give 36 + 2 + 2 = 40 bytes.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < words.size(); ++i) {
      bytes.push_back(static_cast<std::uint8_t>(words[i]));
      bytes.push_back(static_cast<std::uint8_t>(words[i] >> 8));
      if (i % 9 == 8) bytes.insert(bytes.end(), {0xAB, 0xCD});
    }
    // Every program goes to the same offset, so a second call for any address overwrites the bytes
    // of the first.
    const std::uint32_t offset = 1260;
    std::copy(bytes.begin(), bytes.end(), logic->begin() + offset);
    // The directory has eight bytes per address: the program's offset, then its length. Address 3
    // uses bytes 276 and 280.
    put32(260 + 8 * (address - 1u), offset);
    put32(260 + 8 * (address - 1u) + 4, static_cast<std::uint32_t>(bytes.size()));
    // 1004 + 258 is 1262, two more than the program offset, so for the five-word base program the
    // stored total is 1272.
    put32(0, static_cast<std::uint32_t>(1004 + bytes.size() + 258));
  }
  void put32(std::size_t at, std::uint32_t v) {
    // Little-endian: the byte at `at` gets the low eight bits of v.
    for (int i = 0; i < 4; ++i) (*logic)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

// ORL, RED, SAV words with their operands (opcode in bits 9-11).
constexpr std::uint16_t word(unsigned opcode, unsigned operand) {
  // The operand fills the bits below 9 and is ORed in unmasked, so it must stay under 0x200. For
  // example word(1, 0x11) is 0x211 and word(4, 0) is 0x800.
  return static_cast<std::uint16_t>(opcode << 9 | operand);
}

class ConfigurationDiff : public ::testing::Test {
 protected:
  // Two relays, a sensor module with four inputs and a discrete input
  // module, and a program at the relay of address 3.
  static void base(Side& s) {
    // Blocks at addresses 3 and 4 (type 5), 10 (type 64) and 20 (type 10), with module order
    // positions 1 to 4.
    BlockRecord& relay = s.block(3, 5, "Реле ввода", 1);
    Side::signal(relay.outputs[0], EntryKind::Output, 1, "Отключение ввода");
    s.block(4, 5, "Реле СВ", 2);
    BlockRecord& sensors = s.block(10, 64, "ВОД секции", 3);
    Side::signal(sensors.inputs[0], EntryKind::FosInput, 1, "Датчик 1");
    Side::signal(sensors.inputs[1], EntryKind::FosInput, 2, "Датчик 2");
    BlockRecord& inputs = s.block(20, 10, "Входы", 4);
    Side::signal(inputs.inputs[0], EntryKind::DinInput, 3, "Пуск МТЗ");
    s.program(3, {word(4, 0), word(1, 0x11), word(1, 0x12), word(5, 0x40), word(7, 0)});
  }

  // Both sides start from base, so the change applied to `after` is the only difference. The lines
  // are listed from before to after.
  std::vector<std::string> diff(const std::function<void(Side&)>& change) {
    Side before, after;
    base(before);
    base(after);
    change(after);
    return DiffConfigurations(*decode(before), *decode(after), catalogue);
  }
  // The configuration image is built from the block table, and building must succeed. The image is
  // then decoded together with the side's logic image. The length and build outputs are not
  // checked.
  std::unique_ptr<DeviceModel> decode(Side& s) {
    auto image = std::make_unique<ConfigurationImage>();
    std::uint16_t length = 0;
    std::uint8_t built = 0;
    EXPECT_TRUE(buildImage(*s.blocks, *image, length, built, messages));
    return decodeConfiguration(*image, *s.logic, catalogue);
  }

  RecordingMessages messages;
  // Declared after messages because members are initialized in declaration order, and the
  // catalogue is given messages while it loads.
  Catalogue catalogue{std::filesystem::path(VESK_TEST_DATA_DIR) / "zelvo_devs.xml", messages};
};

TEST_F(ConfigurationDiff, EqualConfigurationsHaveNoChanges) {
  // changesText joins the lines with newlines and gives a fixed text when there are none.
  EXPECT_EQ(diff([](Side&) {}), std::vector<std::string>{});
  EXPECT_EQ(changesText({}), "Нет изменений");
  EXPECT_EQ(changesText({"a", "b"}), "a\nb");
}

TEST_F(ConfigurationDiff, EachKindOfChangeIsOneLine) {
  struct Case {
    const char* what;
    std::function<void(Side&)> change;
    std::vector<std::string> lines;
  };
  // Each case is one change made on top of base, with the exact lines expected in order.
  const std::vector<Case> cases = {
      {"block added",
       [](Side& s) { s.block(30, 6, "Реле ТН", 5); },
       {"Добавлен блок [030] Реле ТН (Модуль реле МР-1)"}},
      {"block removed",
       [](Side& s) { (*s.blocks)[3] = BlockRecord{}; },
       {"Удалён блок [004] Реле СВ (Модуль реле МР-2)"}},
      {"block moved",
       [](Side& s) {
         (*s.blocks)[3] = BlockRecord{};
         // Clearing address 4 and filling address 7 with the same name and order gives one move
         // line, not a removal and an addition.
         s.block(7, 5, "Реле СВ", 2);
       },
       {"Блок «Реле СВ» перемещён: [004] → [007]"}},
      {"block of another type",
       [](Side& s) { (*s.blocks)[3].typeCode = 6; },
       {"Блок [004] Реле СВ: тип «Модуль реле МР-2» заменён на «Модуль реле МР-1»"}},
      {"block renamed",
       [](Side& s) { (*s.blocks)[3].name = "Реле секции"; },
       {"Блок [004]: имя «Реле СВ» заменено на «Реле секции»"}},
      {"module order",
       [](Side& s) { (*s.blocks)[3].orderPosition = 9; },
       {"Блок [004] Реле СВ: место в порядке модулей 2 → 9"}},
      {"signal added",
       [](Side& s) {
         // Slot 19 is address 20. Entry index 1 appears as [ВХОД02], because signal numbers in the
         // text are 1-based.
         Side::signal((*s.blocks)[19].inputs[1], EntryKind::DinInput, 4, "Пуск УРОВ");
       },
       {"Блок [020] Входы: добавлен сигнал [ВХОД02] «Пуск УРОВ»"}},
      {"signal removed",
       [](Side& s) { (*s.blocks)[2].outputs[0] = OutputEntry{}; },
       {"Блок [003] Реле ввода: удалён сигнал [ВЫХОД01] «Отключение ввода»"}},
      {"signal renamed",
       [](Side& s) { (*s.blocks)[9].inputs[1].description = "Датчик 2 отсек"; },
       {"Блок [010] ВОД секции: сигнал [ВХОД02] переименован: «Датчик 2» → «Датчик 2 отсек»"}},
      {"signals reordered",
       [](Side& s) {
         (*s.blocks)[9].inputs[0].orderPosition = 2;
         (*s.blocks)[9].inputs[1].orderPosition = 1;
       },
       {"Блок [010] ВОД секции: сигнал [ВХОД01] «Датчик 1»: место в порядке сигналов 1 → 2",
        "Блок [010] ВОД секции: сигнал [ВХОД02] «Датчик 2»: место в порядке сигналов 2 → 1"}},
      {"signal of another kind",
       [](Side& s) { (*s.blocks)[19].inputs[0].entryKind = 2; },
       {"Блок [020] Входы: сигнал [ВХОД01] «Пуск МТЗ»: дискретный вход заменён на вход ВОД"}},
      {"logic command added and removed",
       [](Side& s) {
         // Only the third word changes, from 0x12 to 0x13. The diff reports this as a removal
         // followed by an addition, with the operand in three hex digits.
         s.program(3, {word(4, 0), word(1, 0x11), word(1, 0x13), word(5, 0x40), word(7, 0)});
       },
       {"Логика блока [003] Реле ввода: удалена команда ORL 0x012",
        "Логика блока [003] Реле ввода: добавлена команда ORL 0x013"}},
      {"program added",
       [](Side& s) {
         // Address 4's directory entry now points at the same offset and at 10 bytes, the five
         // words that base wrote for address 3.
         s.put32(260 + 8 * 3, 1260);  // the relay at 4 runs the same program
         s.put32(260 + 8 * 3 + 4, 10);
       },
       {"Логика блока [004] Реле СВ: добавлена программа, команд: 4"}},
      {"sensor input taken into use",
       [](Side& s) { Side::signal((*s.blocks)[9].inputs[2], EntryKind::FosInput, 5, "Датчик 3"); },
       {"Блок [010] ВОД секции: добавлен сигнал [ВХОД03] «Датчик 3»",
        "Настройка датчиков блока [010] 0x2012/3: вход используется"}},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case name, so a failing case can be found inside the loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(diff(c.change), c.lines);
  }
}

TEST_F(ConfigurationDiff, PaddingOfAProgramIsNoChange) {
  // The same commands rounded up with NOP words to another length.
  const auto lines = diff([](Side& s) {
    // Eighteen words: the four commands, thirteen zero words and the end word. The checksum bytes
    // now fall after words 9 and 18, so the stored bytes differ from base, yet the diff is
    // expected to be empty.
    s.program(3, {word(4, 0), word(1, 0x11), word(1, 0x12), word(5, 0x40), 0, 0, 0, 0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0, word(7, 0)});
  });
  EXPECT_EQ(lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace vesk
