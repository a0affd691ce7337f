/*
 * A function-local static map, so static registrations find it already constructed.
 */
#include "cli/command_registry.h"

namespace vesk::cli {

std::map<std::string, CommandDeclaration>& commandRegistry() {
  static std::map<std::string, CommandDeclaration> registry;
  return registry;
}

}  // namespace vesk::cli
