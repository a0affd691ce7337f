#pragma once
// Subcommands of the `vesk` tool. Each command lives in its own file under
// src/cli and registers itself with a static CommandRegistration.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vesk::cli {

// args: the words after the subcommand name. Returns the process exit code.
using CommandFunction = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
  std::string usage;  // one line for `vesk --help`
  CommandFunction run;
};

std::map<std::string, CommandInfo>& commandRegistry();

struct CommandRegistration {
  CommandRegistration(const std::string& name, std::string usage, CommandFunction run) {
    commandRegistry()[name] = CommandInfo{std::move(usage), std::move(run)};
  }
};

}  // namespace vesk::cli
