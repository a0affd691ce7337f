// vesk: the configurator's command-line tool for scripts and CI.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "cli/trace_option.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

void printUsage() {
  std::fputs("Использование: vesk КОМАНДА [ПАРАМЕТРЫ]\n\nКоманды:\n", stderr);
  for (const auto& [name, info] : vesk::cli::commandRegistry())
    std::fprintf(stderr, "  %s\n", info.usage.c_str());
}

int run(int argc, char** argv) {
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

}  // namespace

#ifdef _WIN32
// Arguments come in as UTF-16 and go on as UTF-8, the encoding of every text
// inside the program; the console is told to show UTF-8 too, so the Russian
// messages read right there.
int wmain(int argc, wchar_t** wargv) {
  ::SetConsoleOutputCP(CP_UTF8);
  // "\n" stays one byte: results compare equal with the Linux tool's.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    if (size > 0)
      ::WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, arg.data(), size, nullptr, nullptr);
    arg.resize(arg.size() - 1);  // the terminator the conversion wrote
    args.push_back(std::move(arg));
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return run(argc, argv.data());
}
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
