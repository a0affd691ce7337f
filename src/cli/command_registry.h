#pragma once
// Subcommands of the `vesk` tool. Each command lives in its own file under
// src/cli and registers itself with a static CommandRegistration that holds
// its one declaration: what it does, an example, and its options declared
// with CLI11. The parsing, `vesk COMMAND --help`, the manual page, the shell
// completion and the message for a wrong option all come from it.
#include <CLI/CLI.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command_line/program_help.h"

namespace vesk::cli {

// The titles of the option groups every command shares.
inline constexpr const char* kOptionsGroup = "Параметры";
inline constexpr const char* kConnectionGroup = "Параметры соединения";
inline constexpr const char* kCommonGroup = "Общие параметры";

struct CommandDeclaration {
  std::string name;
  std::string summary;      // a line for `vesk --help`
  std::string description;  // what the command does, for its --help and the manual page
  std::vector<help::HelpEntry> examples;
  std::string exitStatus;     // when there is more to say than 0, 1 and 2
  bool usageOnError = false;  // a usage error also prints the usage line
  // Declares the options on `app`, bound to a fresh set of the command's
  // values, and returns what runs the command on them once parsed.
  std::function<std::function<int()>(CLI::App& app)> declare;
};

std::map<std::string, CommandDeclaration>& commandRegistry();

// Registers a command whose options are the fields of `Options`:
// `declare` binds them to a CLI::App, `run` executes the command.
struct CommandRegistration {
  template <class Options>
  CommandRegistration(CommandDeclaration declaration, void (*declare)(CLI::App&, Options&),
                      int (*run)(const Options&)) {
    declaration.declare = [declare, run](CLI::App& app) -> std::function<int()> {
      auto options = std::make_shared<Options>();
      declare(app, *options);
      return [options, run] { return run(*options); };
    };
    const std::string name = declaration.name;
    commandRegistry()[name] = std::move(declaration);
  }
};

// Parses `args` (the words after the command name) by the command's
// declaration and runs it: --help prints its help (exit 0), a wrong option
// or a missing value prints the Russian message (exit 2).
int runCommand(const CommandDeclaration& command, const std::vector<std::string>& args);

// "vesk NAME ...": the calling form of a registered command.
std::string usageOf(const std::string& name);

// The help of one command, and of the tool with its list of commands.
help::HelpPage commandHelpPage(const CommandDeclaration& command);
help::HelpPage toolHelpPage();

// The bash completion script of `vesk`: the commands, each command's
// options, and for file arguments the files of the right type.
std::string bashCompletion();

// Writes into `root` what the build installs and the guide includes:
// man/vesk.1, completion/vesk, generated/cli-help/<command>.txt and
// generated/cli-help/vesk.txt. False with a message on standard error when a
// file cannot be written.
bool generateDocs(const std::string& root);

}  // namespace vesk::cli
