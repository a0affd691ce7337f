// vesk: the configurator's command-line tool for scripts and CI.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "command_line/program_help.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

int run(int argc, char** argv) {
  vesk::cli::setProgramPath(argc > 0 ? argv[0] : nullptr);
  if (argc < 2) {
    std::fputs(vesk::help::helpText(vesk::cli::toolHelpPage()).c_str(), stderr);
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(vesk::help::helpText(vesk::cli::toolHelpPage()).c_str(), stdout);
    return 0;
  }
  if (first == "--version") {
    std::fputs(vesk::help::versionText("vesk").c_str(), stdout);
    return 0;
  }
  // For the build: the manual page, the completion and the help texts.
  if (first == "--generate-docs" && argc == 3) return vesk::cli::generateDocs(argv[2]) ? 0 : 1;
  const auto& registry = vesk::cli::commandRegistry();
  const auto it = registry.find(first);
  if (it == registry.end()) {
    std::fprintf(stderr, "%s: %s\n\n",
                 first.rfind('-', 0) == 0 ? "Неизвестный параметр" : "Неизвестная команда",
                 first.c_str());
    std::fputs(vesk::help::helpText(vesk::cli::toolHelpPage()).c_str(), stderr);
    return 2;
  }
  try {
    const int status = vesk::cli::runCommand(it->second, std::vector<std::string>(argv + 2, argv + argc));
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
