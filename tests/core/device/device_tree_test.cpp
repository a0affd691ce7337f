/*
 * Checks how a configuration image is decoded into DeviceModel blocks and then into the tree of
 * nodes shown for it. ImageMaker writes directory slots, descriptors and name records by hand from
 * offset 2000, so a test can place conflicting, malformed or out-of-range entries. The fixture
 * sets the per-address link, type, mismatch and health tables, then decodes, builds the tree and
 * formats it as indented text. The cases cover the grouping into configured, unknown and
 * not-configured or conflicting blocks, node backgrounds, health icons, offsets past the image, a
 * missing catalogue and the node limit.
 */
#include "device/device_tree.h"

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogue.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

// Hand-made configuration images: records are placed from offset 2000 on.
struct ImageMaker {
  // Writes straight into the model's image; next is the first free byte and only grows unless a
  // test moves it.
  ConfigurationImage& image;
  std::size_t next = 2000;

  // Stores the low byte first.
  void word(std::size_t at, std::uint16_t v) {
    image[at] = static_cast<std::uint8_t>(v & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  // The length counts the 4-byte header plus the CP1251 text, so "Блок" gives 8.
  std::uint16_t record(std::uint8_t kind, std::uint8_t order, const std::string& utf8) {
    const std::string text = utf8ToCp1251(utf8);
    return raw(static_cast<std::uint16_t>(4 + text.size()), kind, order, text);
  }
  // The length word may differ from the bytes actually written, which lets a test make malformed
  // records. next moves only by the header and the written bytes.
  std::uint16_t raw(std::uint16_t length, std::uint8_t kind, std::uint8_t order, const std::string& bytes = {}) {
    const auto at = static_cast<std::uint16_t>(next);
    word(at, length);
    image[at + 2u] = kind;
    image[at + 3u] = order;
    std::copy(bytes.begin(), bytes.end(), image.begin() + at + 4);
    next += 4 + bytes.size();
    return at;
  }
  // Layout: type byte, address byte, name offset word, then one offset word per signal, for 4 + 2
  // × signals bytes.
  std::uint16_t descriptor(std::uint8_t type, std::uint8_t address, std::uint16_t name,
                           std::vector<std::uint16_t> signals = {}) {
    const auto at = static_cast<std::uint16_t>(next);
    image[at] = type;
    image[at + 1u] = address;
    word(at + 2u, name);
    for (std::size_t i = 0; i < signals.size(); ++i) word(at + 4 + 2 * i, signals[i]);
    next += 4 + 2 * signals.size();
    return at;
  }
  // The slot for an address is the word at 2 × address.
  void slot(unsigned address, std::uint16_t descriptor) { word(2 * address, descriptor); }
};

class DeviceTree : public ::testing::Test {
 protected:
  // make_ binds to model_'s image and catalogue_ reports into messages_, so both depend on the
  // member order below, which is also their construction order.
  DeviceTree()
      : model_(std::make_unique<DeviceModel>()),
        catalogue_(std::filesystem::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages_),
        make_{model_->configurationImage} {}

  // Decodes with the node tables as the test set them, as a device load does.
  std::string tree(bool online = true) {
    // Offline decoding is used where a test wants the tree without health icons.
    model_->offlineMode = !online;
    DecodeDeviceModel(*model_, catalogue_);
    BuildDeviceTree(*model_, messages_);
    return formatDeviceTree(*model_);
  }
  // On a miss the test fails but gets the front node back, so the checks after it still run.
  const TreeNode& node(const std::string& text) {
    for (const TreeNode& n : model_->tree)
      if (n.text == text) return n;
    ADD_FAILURE() << "no node " << text;
    return model_->tree.front();
  }
  // A type 1 block (two inputs, one output) at `address`.
  std::uint16_t block1(std::uint8_t address, const std::string& name) {
    const std::uint16_t n = make_.record(1, 1, name);
    const std::uint16_t i1 = make_.record(2, 1, name + " вх1");
    const std::uint16_t i2 = make_.record(2, 2, name + " вх2");
    const std::uint16_t o1 = make_.record(4, 1, name + " вых1");
    // The descriptor lists the inputs before the output, matching the tree's ВХОД lines before its
    // ВЫХОД line.
    return make_.descriptor(1, address, n, {i1, i2, o1});
  }
  // The tables are indexed by address minus one.
  void link(unsigned address, std::uint8_t state, std::uint8_t type = 0xFF, std::uint8_t mismatch = 0) {
    model_->nodeLink[address - 1] = state;
    model_->nodeType[address - 1] = type;
    model_->nodeTypeMismatch[address - 1] = mismatch;
    model_->nodeHealth[address - 1] = 0x0D;  // healthy, both inputs healthy
  }

  std::unique_ptr<DeviceModel> model_;
  RecordingMessages messages_;
  Catalogue catalogue_;
  ImageMaker make_;
};

// With no configured blocks only the control unit shows, at link state 2. Modules that report over
// the link are then listed under the not-configured caption, and the unknown type 0x63 also under
// unknown devices.
TEST_F(DeviceTree, EmptyImageShowsTheControlUnitAndAnsweringModules) {
  EXPECT_TRUE(LoadDeviceModel(*model_, catalogue_, messages_));
  EXPECT_EQ(formatDeviceTree(*model_), "Конфигурация\n  [127] Блок управления ЦМК\n");
  EXPECT_EQ(model_->tree[0].data.kind, NodeKind::GroupCaption);
  EXPECT_EQ(model_->tree[0].data.caption, "Блоки, описанные в файле конфигурации");
  EXPECT_EQ(model_->tree[1].data.kind, NodeKind::ControlUnit);
  EXPECT_EQ(model_->tree[1].data.address, 127);
  EXPECT_EQ(model_->nodeLink[126], 2);
  EXPECT_EQ(model_->configurationLength, 0);

  link(3, 1, 5);
  link(9, 2, 0x63);
  link(10, 3, 5);  // not connected: not shown
  EXPECT_EQ(tree(),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  Неизвестные устройства\n"
            "    [009] Тип блока 0x63\n"
            "Не содержащиеся в конфигурации блоки\n"
            "  [003] Модуль реле МР-2\n"
            "  [009] Тип блока 0x63\n");
  EXPECT_EQ(node("[003] Модуль реле МР-2").data.kind, NodeKind::UnconfiguredBlock);
  EXPECT_EQ(node("[003] Модуль реле МР-2").background, NodeBackground::Default);
  // The reported type is kept apart from typeCode, which stays 0 because no descriptor names the
  // block.
  EXPECT_EQ(model_->blocks[2].reportedType, 5);
  EXPECT_EQ(model_->blocks[2].typeCode, 0);
  EXPECT_TRUE(messages_.entries.empty());
}

TEST_F(DeviceTree, DirectoryRules) {
  // Known type whose address byte differs from its slot: kept at its address.
  make_.slot(4, block1(7, "Чужой слот"));
  // Two slots pointing at one unknown-type block: one record, first slot.
  const std::uint16_t unknown = make_.descriptor(0x63, 0, make_.record(1, 5, "Неизвестный"));
  make_.slot(10, unknown);
  make_.slot(11, unknown);
  // A configured block without a name record is nowhere.
  make_.slot(20, make_.descriptor(5, 20, 0));
  // Name record lengths: block 0 and signals of 4 or less show "Нет данных".
  const std::uint16_t emptyName = make_.raw(0, 1, 9);
  const std::uint16_t shortSignal = make_.raw(4, 2, 3);
  const std::uint16_t twoBytes = make_.raw(2, 2, 3);
  make_.slot(30, make_.descriptor(1, 30, emptyName, {shortSignal, twoBytes, 0}));
  // Address byte 127 must not take over the control unit's record.
  make_.slot(40, block1(127, "Самозванец"));
  // Virtual block: bit 7 kept, catalogue looked up without it.
  make_.slot(50, make_.descriptor(0x85, 50, make_.record(1, 2, "Виртуальное реле"), {0, 0}));

  // Slot 40's block is absent and the control unit keeps its catalogue name and type 12. A signal
  // offset of 0 shows empty text, unlike the short records.
  EXPECT_EQ(tree(false),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  [007] Чужой слот\n"
            "    [ВХОД01] Чужой слот вх1\n"
            "    [ВХОД02] Чужой слот вх2\n"
            "    [ВЫХОД01] Чужой слот вых1\n"
            "  [030] Нет данных\n"
            "    [ВХОД01] Нет данных\n"
            "    [ВХОД02] Нет данных\n"
            "    [ВЫХОД01] \n"
            "  [050] Виртуальное реле\n"
            "    [ВЫХОД01] \n"
            "    [ВЫХОД02] \n"
            "  Неизвестные устройства\n"
            "    [010] Неизвестный\n");
  EXPECT_FALSE(model_->blocks[3].inUse);
  EXPECT_FALSE(model_->blocks[10].inUse);
  EXPECT_FALSE(model_->blocks[19].inUse);
  EXPECT_EQ(model_->blocks[19].typeCode, 5);  // stored, but the block was skipped
  EXPECT_EQ(model_->blocks[9].typeCode, 0x63);
  EXPECT_EQ(model_->blocks[9].orderPosition, 5);
  // The empty name record's order byte is 9, yet the block's order stays 0.
  EXPECT_EQ(model_->blocks[29].orderPosition, 0);
  EXPECT_EQ(model_->blocks[29].inputs[0].orderPosition, 0);
  EXPECT_EQ(model_->blocks[49].typeCode, 0x85);
  EXPECT_EQ(model_->blocks[126].typeCode, 12);
  EXPECT_EQ(model_->blocks[126].name, "Блок управления ЦМК");
  EXPECT_TRUE(model_->unknownTypeBlocks);
  EXPECT_FALSE(model_->outsideOrConflictBlocks);
  // Signal nodes name their block by address and entry.
  const TreeNode& in2 = node("[ВХОД02] Чужой слот вх2");
  EXPECT_EQ(in2.data.kind, NodeKind::InputSignal);
  EXPECT_EQ(in2.data.address, 7);
  EXPECT_EQ(in2.data.entry, 1);
  EXPECT_EQ(in2.depth, 2);
  EXPECT_EQ(node("[ВЫХОД01] Чужой слот вых1").data.kind, NodeKind::OutputSignal);
}

// Both blocks have the mismatch flag set, so each shows once as configured and once under the
// conflict caption. The connected one is red, and the unconnected one is olive on both of its
// nodes.
TEST_F(DeviceTree, ConflictShownTwiceWithBackgrounds) {
  make_.slot(5, block1(5, "Ввод"));
  make_.slot(6, block1(6, "Отходящая"));
  link(5, 1, 5, 1);  // connected, reports a relay module
  link(6, 0, 0x63, 1);  // not connected, reports an unknown type
  EXPECT_EQ(tree(),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  [005] Ввод\n"
            "    [ВХОД01] Ввод вх1\n"
            "    [ВХОД02] Ввод вх2\n"
            "    [ВЫХОД01] Ввод вых1\n"
            "  [006] Отходящая\n"
            "    [ВХОД01] Отходящая вх1\n"
            "    [ВХОД02] Отходящая вх2\n"
            "    [ВЫХОД01] Отходящая вых1\n"
            "Не содержащиеся в конфигурации блоки\n"
            "  Конфликтные блоки\n"
            "    [005] Модуль реле МР-2\n"
            "    [006] Тип блока 0x63\n");
  EXPECT_EQ(node("[005] Ввод").background, NodeBackground::Red);
  EXPECT_EQ(node("[005] Модуль реле МР-2").background, NodeBackground::Default);
  EXPECT_EQ(node("[005] Модуль реле МР-2").data.kind, NodeKind::ConflictBlock);
  EXPECT_EQ(node("[006] Отходящая").background, NodeBackground::Olive);
  EXPECT_EQ(node("[006] Тип блока 0x63").background, NodeBackground::Olive);
  EXPECT_EQ(node("[127] Блок управления ЦМК").background, NodeBackground::Default);
  EXPECT_EQ(node("Конфликтные блоки").data.caption,
            "Блоки, описаные в файле конфигурации, но отличающиеся по типу");
  EXPECT_EQ(model_->blocks[4].reportedType, 5);
  // The background follows the link table when the view draws.
  model_->nodeLink[4] = 3;
  EXPECT_EQ(nodeBackground(*model_, node("[005] Ввод").data), NodeBackground::Olive);
}

// An unhealthy input shows an error on that input and a warning on its block. An unhealthy block
// shows an error on itself.
TEST_F(DeviceTree, HealthIconsOnlyWhenOnline) {
  make_.slot(5, block1(5, "А"));
  make_.slot(6, block1(6, "Б"));
  make_.slot(8, block1(8, "В"));
  link(5, 1, 1);
  link(6, 1, 1);
  link(8, 1, 1);
  model_->nodeHealth[4] = 0x05;  // input 2 of block 5 unhealthy
  model_->nodeHealth[5] = 0x0C;  // block 6 itself unhealthy
  EXPECT_EQ(tree(),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  [005] А\t[warning]\n"
            "    [ВХОД01] А вх1\n"
            "    [ВХОД02] А вх2\t[error]\n"
            "    [ВЫХОД01] А вых1\n"
            "  [006] Б\t[error]\n"
            "    [ВХОД01] Б вх1\n"
            "    [ВХОД02] Б вх2\n"
            "    [ВЫХОД01] Б вых1\n"
            "  [008] В\n"
            "    [ВХОД01] В вх1\n"
            "    [ВХОД02] В вх2\n"
            "    [ВЫХОД01] В вых1\n");
  // The same model decoded offline must carry no icon on any node.
  tree(false);
  for (const TreeNode& n : model_->tree) EXPECT_EQ(n.state, StateIcon::None) << n.text;
}

// Three checks on offsets near the end of the image. Slot 1's descriptor starts at the last byte,
// so its address byte is missing. Block 2's name record claims 200 bytes from 32700. Block 3's
// signals point past the end or at a record whose length reads 0xFFFF. Only block 3 survives, with
// empty signal texts.
TEST_F(DeviceTree, OffsetsOutsideTheImageMakeRecordsAbsent) {
  auto& img = model_->configurationImage;
  make_.slot(1, 32767);  // descriptor's address byte would lie outside
  make_.next = 32700;
  const std::uint16_t longName = make_.raw(200, 1, 1);  // text runs past the end
  make_.next = 3000;
  make_.slot(2, make_.descriptor(1, 2, longName));
  const std::uint16_t outside = make_.raw(100, 2, 1);
  make_.word(outside, 0xFFFF);
  make_.slot(3, make_.descriptor(1, 3, make_.record(1, 1, "Третий"), {32766, outside, 0xFFFF}));
  // Gives slot 1's descriptor a nonzero type, so only its out-of-range address byte keeps it out.
  img[32767] = 1;
  EXPECT_EQ(tree(false),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  [003] Третий\n"
            "    [ВХОД01] \n"
            "    [ВХОД02] \n"
            "    [ВЫХОД01] \n");
}

// Without a catalogue every configured block falls under unknown devices, as does the module
// answering at 5, and the missing file is reported only once.
TEST_F(DeviceTree, MissingCatalogueMakesBlocksUnknownAndSaysSoOnce) {
  for (std::uint8_t a = 1; a <= 3; ++a) make_.slot(a, block1(a, "Блок " + std::to_string(a)));
  link(5, 1, 5);
  Catalogue missing("/nonexistent/zelvo_devs.xml", messages_);
  model_->offlineMode = true;
  DecodeDeviceModel(*model_, missing);
  BuildDeviceTree(*model_, messages_);
  EXPECT_EQ(formatDeviceTree(*model_),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  Неизвестные устройства\n"
            "    [001] Блок 1\n"
            "    [002] Блок 2\n"
            "    [003] Блок 3\n"
            "    [005] Тип блока 0x05\n"
            "Не содержащиеся в конфигурации блоки\n"
            "  [005] Тип блока 0x05\n");
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].text, "Не найден файл описания аппаратуры");
}

// 125 blocks with eleven nodes each are far over the limit, so the tree is cut to kMaxTreeNodes
// with one warning.
TEST_F(DeviceTree, MoreThan650NodesAreCutWithAMessage) {
  // Type 76 blocks: one node and ten signal nodes each.
  for (std::uint8_t a = 1; a <= 125; ++a) {
    std::vector<std::uint16_t> signals;
    for (int s = 0; s < 10; ++s) signals.push_back(make_.record(2, 1, "с"));
    make_.slot(a, make_.descriptor(76, a, make_.record(1, a, "Блок"), signals));
  }
  tree(false);
  EXPECT_EQ(model_->tree.size(), kMaxTreeNodes);
  EXPECT_TRUE(model_->treeCut);
  ASSERT_EQ(messages_.entries.size(), 1u);
  EXPECT_EQ(messages_.entries[0].title, "Предупреждение");
  EXPECT_EQ(messages_.entries[0].text, kTreeCutText);
  // Every parent comes before its child, so cutting the tail never leaves a node whose parent is
  // gone.
  for (std::size_t i = 1; i < model_->tree.size(); ++i)
    EXPECT_LT(model_->tree[i].parent, static_cast<int>(i));

  messages_.entries.clear();
  // A zeroed image decodes to a small tree, which clears the cut flag and adds no message.
  model_->configurationImage.fill(0);
  tree(false);
  EXPECT_FALSE(model_->treeCut);
  EXPECT_TRUE(messages_.entries.empty());
}

}  // namespace
}  // namespace vesk
