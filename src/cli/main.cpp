// vesk: the configurator's command-line tool for scripts and CI.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "cli/trace_option.h"

namespace {

void printUsage() {
  std::fputs("Использование: vesk КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n", stderr);
  for (const auto& [name, info] : vesk::cli::commandRegistry())
    std::fprintf(stderr, "  %s\n", info.usage.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  vesk::cli::setProgramPath(argc > 0 ? argv[0] : nullptr);
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    printUsage();
    return argc < 2 ? 2 : 0;
  }
  const auto& registry = vesk::cli::commandRegistry();
  const auto it = registry.find(argv[1]);
  if (it == registry.end()) {
    std::fprintf(stderr, "Неизвестная команда: %s\n", argv[1]);
    printUsage();
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    args = vesk::cli::takeTraceOption(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  try {
    const int status = it->second.run(args);
    // A command that told the user of an error never reports success.
    return status == 0 && vesk::cli::errorLinesShown() > 0 ? 1 : status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
