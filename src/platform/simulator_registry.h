#pragma once
// Running simulators announce their pseudo-terminals here so that the port
// list can offer them next to real serial ports. One file per simulator
// process, "<pid>.port", in the registry folder (VESK_SIM_REGISTRY, else
// $XDG_RUNTIME_DIR/vesk-sim, else /tmp/vesk-sim-<uid>). A file whose process
// is gone or whose port path has vanished is stale: it is not listed and is
// removed when found.
#include <filesystem>
#include <string>
#include <vector>

namespace vesk {

struct SimulatorEntry {
  std::string portPath;  // the pty (or the --link path)
  std::string name;      // shown as "(<name>)Симулятор ВЕСК"
  long pid = 0;
};

std::filesystem::path simulatorRegistryFolder();

// Writes this process's entry; returns the file written (empty on failure).
std::filesystem::path registerSimulator(const SimulatorEntry& entry);
void unregisterSimulator(const std::filesystem::path& entryFile);

// Live entries, sorted by name.
std::vector<SimulatorEntry> listSimulators();

// Where a port name leads: a registered simulator's pty for its name, else
// the name itself (the ports take both system names and full paths).
std::string resolvePortName(const std::string& name);

// The port-list description of a simulator.
inline constexpr const char* kSimulatorDescription = "Симулятор ВЕСК";

}  // namespace vesk
