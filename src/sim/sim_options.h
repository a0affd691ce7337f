#pragma once
// The command line of vesk-sim. Parsing is pure: it throws
// std::invalid_argument with a message for the user on a bad option.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_line/program_help.h"
#include "sim/device_line.h"
#include "sim/pty_server.h"
#include "sim/simulated_device.h"

namespace vesk::sim {

// One of several units on an RS-485 line (--unit).
struct UnitSpec {
  std::uint8_t address = 1;
  UnitListening listening;
};

// "ADDRESS[:SPEED[:PARITY[:STOP]]]": PARITY none, even or odd, STOP 1 or 2.
UnitSpec parseUnitSpec(const std::string& text);

struct SimOptions {
  DeviceSetup device;
  LineSetup line;
  std::string projectPath;    // --load
  std::string name;           // --name; empty = derived from the pty
  std::string linkPath;       // --link
  std::string cataloguePath;  // --catalogue; empty = the default search
  unsigned wireBaud = 0;
  // Units sharing one RS-485 line; empty: the one unit of --address.
  std::vector<UnitSpec> units;
  bool help = false;
  bool version = false;
};

SimOptions parseSimOptions(const std::vector<std::string>& arguments);

// The help of vesk-sim: its --help and its manual page.
help::HelpPage simHelpPage();

}  // namespace vesk::sim
