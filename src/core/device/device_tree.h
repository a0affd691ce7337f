#pragma once
// Builds the device tree of the main window's first page from the block
// records: "Конфигурация" with the control unit and the configured blocks and
// their signals, "Неизвестные устройства", "Не содержащиеся в конфигурации
// блоки" and "Конфликтные блоки".
#include <string>

#include "common/messages.h"
#include "device/device_model.h"

namespace vesk {

inline constexpr const char* kGroupConfiguration = "Конфигурация";
inline constexpr const char* kGroupUnknown = "Неизвестные устройства";
inline constexpr const char* kGroupOutside = "Не содержащиеся в конфигурации блоки";
inline constexpr const char* kGroupConflict = "Конфликтные блоки";
inline constexpr const char* kTreeCutText =
    "Дерево устройства показано не полностью: конфигурация требует более 650 узлов.";

// Rebuilds model.tree from model.blocks, the node tables and offlineMode.
// Stops at kMaxTreeNodes nodes, sets model.treeCut and warns through
// `messages` ("Предупреждение").
void BuildDeviceTree(DeviceModel& model, Messages& messages);

// Background for a node as the view draws it, from the current link table.
NodeBackground nodeBackground(const DeviceModel& model, const TreeNodeData& data);

// Text form of the tree: one node a line, two spaces of indent per level,
// the node text, and for a node with a state icon a tab and "[warning]" or
// "[error]". Lines end with '\n'.
std::string formatDeviceTree(const DeviceModel& model);

}  // namespace vesk
