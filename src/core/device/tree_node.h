#pragma once
// One node of the device tree as data: its parent, text, what it stands for
// (`TreeNodeData`), its state icon and background. The tree widget only
// renders a list of these; selecting a node looks at its `TreeNodeData`.
#include <cstdint>
#include <string>

namespace vesk {

enum class NodeKind : std::uint8_t {
  ConfiguredBlock = 0,    // "[007] name"
  UnknownTypeBlock = 1,   // as ConfiguredBlock
  UnconfiguredBlock = 2,  // as ConfiguredBlock
  ConflictBlock = 3,      // "[007] reportedTypeName"
  InputSignal = 4,        // "[ВХОД01] description"
  OutputSignal = 5,       // "[ВЫХОД01] description"
  ControlUnit = 6,        // "[127] Блок управления ЦМК"
  GroupCaption = 7,       // the group's short title
};

// Index into the state image list; None draws no state picture.
enum class StateIcon : std::int8_t { None = -1, Warning = 1, Error = 2 };

// Background of a node: olive (128,128,0) for a block whose module does not
// answer, red for a configured block in conflict while connected.
enum class NodeBackground : std::uint8_t { Default, Olive, Red };

// What a node stands for. Targets are named by address rather than pointer
// so the data survives copies of the model: the block record of `address`
// (block, signal owner, control unit 127), the entry of a signal, or the long
// caption of a group.
struct TreeNodeData {
  NodeKind kind = NodeKind::GroupCaption;
  std::uint8_t address = 0;  // CAN address 1..127; 0 for groups
  std::uint8_t entry = 0;    // 0-based input or output entry of a signal node
  std::string caption;       // long caption of a group node
};

struct TreeNode {
  int parent = -1;  // index of the parent node in the list, -1 for a root
  int depth = 0;    // 0 for roots
  std::string text;
  TreeNodeData data;
  StateIcon state = StateIcon::None;
  NodeBackground background = NodeBackground::Default;
};

}  // namespace vesk
