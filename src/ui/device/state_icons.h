#pragma once
// The device tree's state pictures, drawn in code so they scale and need no
// resource file: a red circle with a white cross for an error, a yellow
// triangle with an exclamation mark for a warning (16 x 16).
#include <QIcon>

#include "device/tree_node.h"

namespace vesk::ui {

// An empty icon for StateIcon::None.
QIcon stateIcon(StateIcon state);

// What the picture means, for the accessible text: "ошибка",
// "предупреждение", or empty.
QString stateMeaning(StateIcon state);

}  // namespace vesk::ui
