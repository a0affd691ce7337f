#include "cli/command_registry.h"

namespace vesk::cli {

std::map<std::string, CommandInfo>& commandRegistry() {
  static std::map<std::string, CommandInfo> registry;
  return registry;
}

}  // namespace vesk::cli
