#pragma once
// The in-memory picture of the device that the main window keeps for its
// whole life: the configuration and logic images, the four per-address
// tables the control unit reports, one block record per CAN address and the
// device tree built from them. Plain data; LoadDeviceModel fills it and
// BuildDeviceTree derives the tree.
#include <array>
#include <cstdint>
#include <vector>

#include "config/configuration_model.h"
#include "device/tree_node.h"

namespace vesk {

// A per-address table of the control unit, index = CAN address - 1.
using NodeTable = std::array<std::uint8_t, kBlockCount>;

inline constexpr std::size_t kMaxTreeNodes = 650;
inline constexpr const char* kControlUnitName = "Блок управления ЦМК";
inline constexpr std::uint8_t kControlUnitType = 12;

struct DeviceModel {
  ConfigurationImage configurationImage{};
  // The word at image bytes 0-1 after a load (length with checksum); the
  // image builder sets the length without the checksum; 0 = no configuration.
  std::uint16_t configurationLength = 0;
  LogicImage logicImage{};
  std::uint32_t logicLength = 0;  // little-endian bytes 0-3 of the logic image
  std::uint8_t logicPresent = 0;  // the logic image holds compiled logic
  bool offlineMode = true;        // the model does not reflect a live device

  // Control unit tables 0..3 (reset values 0, 0xFF, 2, 0).
  NodeTable nodeHealth{};        // bit 0 module healthy, bits 2 and 3 two inputs
  NodeTable nodeType{};          // type code answering at the address
  NodeTable nodeTypeMismatch{};  // 1 = connected type differs from the configured one
  NodeTable nodeLink{};          // 1 or 2 connected, 0 or 3 not

  // Entry i = CAN address i + 1; 127 = control unit. The entries' owner
  // pointers point into this table, so a copied model is loaded again
  // before its owners are used.
  BlockTable blocks{};
  std::uint8_t blockCount = 0;  // image byte 254, kept in the project file

  bool outsideOrConflictBlocks = false;  // some block is unconfigured or in conflict
  bool unknownTypeBlocks = false;        // some block has a type the catalogue lacks

  std::vector<TreeNode> tree;  // rebuilt by BuildDeviceTree, parents before children
  bool treeCut = false;        // the last build stopped at kMaxTreeNodes

  DeviceModel() { resetNodeTables(); }
  void resetNodeTables() {
    nodeHealth.fill(0);
    nodeType.fill(0xFF);
    nodeTypeMismatch.fill(2);
    nodeLink.fill(0);
  }
  // Link state counts as connected (1 or 2); address 1..127, else false.
  bool connected(unsigned address) const {
    return address >= 1 && address <= kBlockCount && (nodeLink[address - 1] == 1 || nodeLink[address - 1] == 2);
  }
};

}  // namespace vesk
