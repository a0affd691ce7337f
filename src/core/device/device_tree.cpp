/*
 * Rebuilds model.tree from the block records. One top-level group holds the control unit and each
 * configured block, with its inputs and outputs as children and an optional unknown-type subgroup.
 * A second top-level group, added only when outsideOrConflictBlocks is set, lists unconfigured
 * blocks and a conflict subgroup. TreeBuilder appends nodes in order, so parents precede children;
 * it stops at kMaxTreeNodes, and it takes each node's colour from nodeBackground and its state
 * icon from the health table. formatDeviceTree prints the finished tree as indented text.
 */
#include "device/device_tree.h"

#include <fmt/format.h>

namespace vesk {
namespace {

constexpr std::size_t kTreeBlocks = 125;  // addresses 1..125 are modules

constexpr const char* kCaptionConfiguration = "Блоки, описанные в файле конфигурации";
constexpr const char* kCaptionUnknown =
    "Блоки с неизвестным типом (не описанные в файле описания аппаратуры)";
constexpr const char* kCaptionOutside =
    "Блоки не описанные в файле конфигурации, но подключенные в данный момент";
constexpr const char* kCaptionConflict =
    "Блоки, описаные в файле конфигурации, но отличающиеся по типу";

std::string blockText(unsigned address, const std::string& name) {
  return fmt::format("[{:03d}] {}", address, name);
}

// The health byte for input j of a block: two inputs share one address, from
// the block's own address on. Past address 127 the unit reports nothing.
bool inputHealthByte(const DeviceModel& model, unsigned blockAddress, std::size_t j,
                     std::uint8_t& health) {
  // Inputs 0 and 1 use the block's own address, inputs 2 and 3 the next one. For example, input 5
  // of the block at address 10 reads address 12.
  const std::size_t address = blockAddress + j / 2;
  if (address < 1 || address > kBlockCount) return false;
  health = model.nodeHealth[address - 1];
  return true;
}

class TreeBuilder {
 public:
  explicit TreeBuilder(DeviceModel& model) : model_(model) {
    model_.tree.clear();
    model_.treeCut = false;
  }

  // Appends a node; once the limit is reached nothing more is added and -1
  // is returned, so the tree is always a complete prefix of the full one.
  int add(int parent, std::string text, TreeNodeData data, StateIcon state = StateIcon::None) {
    // A parent of -1 comes from a failed add, so the children of a dropped node are dropped with
    // it.
    if (model_.treeCut || (parent < 0 && parent != kRoot)) return -1;
    if (model_.tree.size() >= kMaxTreeNodes) {
      model_.treeCut = true;
      return -1;
    }
    TreeNode node;
    node.parent = parent == kRoot ? -1 : parent;
    // Parents are appended first, so the parent index always refers to an existing node whose
    // depth is known.
    node.depth = parent == kRoot ? 0 : model_.tree[static_cast<std::size_t>(parent)].depth + 1;
    node.text = std::move(text);
    // Offline, no state icon is shown, because the health table then reflects no live device.
    node.state = model_.offlineMode ? StateIcon::None : state;
    // The background is computed before the data is moved into the node.
    node.background = nodeBackground(model_, data);
    node.data = std::move(data);
    model_.tree.push_back(std::move(node));
    return static_cast<int>(model_.tree.size() - 1);
  }

  int group(int parent, const char* title, const char* caption) {
    TreeNodeData data;
    data.kind = NodeKind::GroupCaption;
    data.caption = caption;
    return add(parent, title, std::move(data));
  }

  int block(int parent, NodeKind kind, const BlockRecord& record, const std::string& name,
            StateIcon state = StateIcon::None) {
    TreeNodeData data;
    data.kind = kind;
    data.address = record.address;
    return add(parent, blockText(record.address, name), std::move(data), state);
  }

  // Set apart from -1 so that a top-level request is never mistaken for a failed parent.
  static constexpr int kRoot = -100;

 private:
  DeviceModel& model_;
};

StateIcon blockState(const DeviceModel& model, const BlockRecord& block) {
  // A module that is not healthy is an error, and its inputs are not looked at.
  if ((model.nodeHealth[block.address - 1u] & 0x01) == 0) return StateIcon::Error;
  for (std::size_t j = 0; j < block.inputCount; ++j) {
    std::uint8_t health = 0;
    // Both input bits of the shared byte must be set; either one clear gives a warning.
    if (inputHealthByte(model, block.address, j, health) && (health & 0x0C) != 0x0C)
      return StateIcon::Warning;
  }
  return StateIcon::None;
}

StateIcon inputState(const DeviceModel& model, const BlockRecord& block, std::size_t j) {
  std::uint8_t health = 0;
  if (!inputHealthByte(model, block.address, j, health)) return StateIcon::None;
  // An even input reads bit 2, an odd input bit 3; a clear bit marks that input as an error.
  return (health >> (2 + j % 2)) & 0x01 ? StateIcon::None : StateIcon::Error;
}

}  // namespace

void BuildDeviceTree(DeviceModel& model, Messages& messages) {
  TreeBuilder tree(model);
  const int root = tree.group(TreeBuilder::kRoot, kGroupConfiguration, kCaptionConfiguration);
  // The control unit node is always the first child of the configuration group.
  tree.block(root, NodeKind::ControlUnit, model.blocks[kControlUnitAddress - 1], kControlUnitName);

  for (std::size_t i = 0; i < kTreeBlocks; ++i) {
    const BlockRecord& b = model.blocks[i];
    // Unknown-type and unconfigured blocks are listed in their own groups below, not here.
    if (!b.inUse || b.unconfigured || b.unknownType || b.address == 0) continue;
    const int node = tree.block(root, NodeKind::ConfiguredBlock, b, b.name, blockState(model, b));
    // The second bound keeps the count within the record's entry array.
    for (std::size_t j = 0; j < b.inputCount && j < kInputEntries; ++j) {
      TreeNodeData data{NodeKind::InputSignal, b.address, static_cast<std::uint8_t>(j), {}};
      tree.add(node, fmt::format("[ВХОД{:02d}] {}", j + 1, b.inputs[j].description),
               std::move(data), inputState(model, b, j));
    }
    for (std::size_t c = 0; c < b.outputCount && c < kOutputEntries; ++c) {
      TreeNodeData data{NodeKind::OutputSignal, b.address, static_cast<std::uint8_t>(c), {}};
      tree.add(node, fmt::format("[ВЫХОД{:02d}] {}", c + 1, b.outputs[c].description),
               std::move(data));
    }
  }

  int unknown = -1;
  for (std::size_t i = 0; i < kTreeBlocks; ++i) {
    const BlockRecord& b = model.blocks[i];
    if (!b.inUse || !b.unknownType || b.address == 0) continue;
    // The subgroup is created only when the first such block is found, so an empty group never
    // appears.
    if (unknown < 0) unknown = tree.group(root, kGroupUnknown, kCaptionUnknown);
    tree.block(unknown, NodeKind::UnknownTypeBlock, b, b.name);
  }

  if (model.outsideOrConflictBlocks) {
    const int outside = tree.group(TreeBuilder::kRoot, kGroupOutside, kCaptionOutside);
    int conflicts = -1;
    for (std::size_t i = 0; i < kTreeBlocks; ++i) {
      const BlockRecord& b = model.blocks[i];
      if (!b.inUse || b.address == 0) continue;
      // A block flagged both as a conflict and as unconfigured goes only under the conflict
      // subgroup, labelled with the type that answered.
      if (b.conflict) {
        if (conflicts < 0) conflicts = tree.group(outside, kGroupConflict, kCaptionConflict);
        tree.block(conflicts, NodeKind::ConflictBlock, b, b.reportedTypeName);
      } else if (b.unconfigured) {
        tree.block(outside, NodeKind::UnconfiguredBlock, b, b.name);
      }
    }
  }

  // The warning is shown once, after the whole build, when the limit dropped nodes.
  if (model.treeCut) messages.warning(kTreeCutText);
}

NodeBackground nodeBackground(const DeviceModel& model, const TreeNodeData& data) {
  switch (data.kind) {
    case NodeKind::ConfiguredBlock: {
      // A block that is not connected is olive even when it is also in conflict.
      if (!model.connected(data.address)) return NodeBackground::Olive;
      // The range test guards the index into blocks.
      const bool conflict = data.address >= 1 && data.address <= kBlockCount &&
                            model.blocks[data.address - 1u].conflict;
      return conflict ? NodeBackground::Red : NodeBackground::Default;
    }
    case NodeKind::UnknownTypeBlock:
    case NodeKind::UnconfiguredBlock:
    case NodeKind::ConflictBlock:
      return model.connected(data.address) ? NodeBackground::Default : NodeBackground::Olive;
    default:
      return NodeBackground::Default;
  }
}

std::string formatDeviceTree(const DeviceModel& model) {
  std::string out;
  for (const TreeNode& node : model.tree) {
    // Two spaces per level of depth.
    out.append(static_cast<std::size_t>(node.depth) * 2, ' ');
    out += node.text;
    if (node.state == StateIcon::Warning) out += "\t[warning]";
    if (node.state == StateIcon::Error) out += "\t[error]";
    out += '\n';
  }
  return out;
}

}  // namespace vesk
