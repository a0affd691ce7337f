#pragma once
// The serial ports of this computer and the running simulators, as the
// connection dialog lists them. Simulators come first, as
// "(<name>)Симулятор ВЕСК", then the system's ports with their descriptions;
// a CP210x adapter (USB vendor 0x10C4) always carries "Silicon Labs CP210x"
// in its text, so the automatic choice finds it here too.
#include <vector>

#include "link/port_list.h"

namespace vesk {

std::vector<PortInfo> availablePorts();

// The list with its selection. "Выберите COM порт" alone when there is no
// port; the selection of the automatic choice when asked for.
PortList listPorts(bool automaticChoice);

}  // namespace vesk
