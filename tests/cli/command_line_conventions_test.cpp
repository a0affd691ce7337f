// The conventions every program keeps on its command line: --help and
// --version on standard output with exit status 0, `vesk COMMAND --help`
// naming every option, the Russian message and status 2 for a wrong option,
// the bash completion and the manual pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::CommandResult;
using test::quoted;
using test::runVesk;

// Runs a shell command line with standard error in a file.
CommandResult runShell(const fs::path& dir, const std::string& command) {
  // Standard error goes to a file because popen reads only standard output; the file name is
  // fixed, so each call overwrites the error text of the one before.
  const fs::path errFile = dir / "shell-stderr.txt";
  CommandResult result;
  FILE* pipe = popen((command + " 2>" + quoted(errFile.string())).c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal gets exitCode -1, the same as when popen fails.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = test::readWhole(errFile);
  return result;
}

// Each test gets its own empty folder, named from the process id and the test name, and the folder
// is removed after the test.
class CommandLineConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vesk-conventions-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing it first clears whatever an earlier run of the same test left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// A command and the words its help must contain: its options and the placeholder names of its
// positional arguments.
struct CommandOptions {
  const char* command;
  std::vector<const char*> options;
};

// The list is built once, on the first call, and shared by the help test and the manual page test.
const std::vector<CommandOptions>& everyCommand() {
  // Only the commands that talk to a device get these seven options.
  static const std::vector<const char*> connection = {"--port",   "--rs485", "--address", "--baud",
                                                      "--parity", "--stop",  "--password"};
  static const std::vector<CommandOptions> commands = [] {
    std::vector<CommandOptions> list = {
        {"clock", {"--set"}},
        {"diff", {"A.kr5", "B.kr5", "--device", "--catalogue"}},
        {"events",
         {"FILE.ke5", "--order", "--from", "--to", "--header", "--csv", "--project", "-o",
          "--catalogue"}},
        {"faults",
         {"FILE.kf5", "--order", "--from", "--to", "--header", "--csv", "--project", "-o",
          "--catalogue"}},
        {"import", {"DESIGN.xml", "-o", "--catalogue"}},
        {"listing", {"logic.vl2"}},
        {"logic", {"DESIGN.xml"}},
        {"module", {"FOLDER", "--address", "--type", "--can-rate", "--l2"}},
        {"params", {"ADDRESS", "--input", "--output", "--catalogue"}},
        {"ports", {}},
        {"read", {"-o", "--full", "--catalogue"}},
        {"report", {"PROJECT.kr5", "--pdf", "--template", "--catalogue"}},
        {"scan", {"--speeds", "--parity", "--stop-bits", "--addresses", "--port", "--rs485"}},
        {"tables", {"DESIGN.xml"}},
        {"tmd", {"FILE.tmd", "--write", "--can-rate"}},
        {"tree", {"PROJECT.kr5", "--catalogue"}},
        {"write", {"PROJECT.kr5", "--no-backup", "--catalogue"}},
    };
    // After this loop, clock's list is --set, the seven connection options, --trace and --help:
    // ten words in all.
    for (auto& entry : list) {
      const std::string name = entry.command;
      if (name == "clock" || name == "diff" || name == "events" || name == "faults" ||
          name == "params" || name == "read" || name == "tmd" || name == "write")
        entry.options.insert(entry.options.end(), connection.begin(), connection.end());
      entry.options.push_back("--trace");
      entry.options.push_back("--help");
    }
    return list;
  }();
  return commands;
}

TEST_F(CommandLineConventions, EveryCommandsHelpNamesItsOptionsAndAnExample) {
  const CommandResult tool = runVesk(dir, {"--help"});
  EXPECT_EQ(tool.exitCode, 0);
  EXPECT_EQ(tool.out.rfind("Использование: vesk КОМАНДА", 0), 0u) << tool.out;
  for (const CommandOptions& command : everyCommand()) {
    SCOPED_TRACE(command.command);
    // The newline with two spaces before the name and the space after it make the name count only
    // as the start of an entry in the command list, not as part of a longer word.
    EXPECT_NE(tool.out.find("\n  " + std::string(command.command) + " "), std::string::npos)
        << "vesk --help lists every command";
    const CommandResult help = runVesk(dir, {command.command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_TRUE(help.err.empty()) << help.err;
    EXPECT_EQ(help.out.rfind("Использование: vesk " + std::string(command.command), 0), 0u)
        << help.out;
    // A plain substring search, so an option counts as named wherever it appears in the help.
    for (const char* option : command.options)
      EXPECT_NE(help.out.find(option), std::string::npos) << option << " in\n" << help.out;
    EXPECT_NE(help.out.find("Пример"), std::string::npos) << help.out;
    // The example must be a line indented four spaces that runs this same command.
    EXPECT_NE(help.out.find("\n    vesk " + std::string(command.command)), std::string::npos)
        << help.out;
    // -h is the same help.
    EXPECT_EQ(runVesk(dir, {command.command, "-h"}).out, help.out);
  }
}

// Only the start of each line is checked, so any version text after the program name passes.
TEST_F(CommandLineConventions, VersionOfEachProgramOnStandardOutput) {
  const CommandResult vesk = runVesk(dir, {"--version"});
  EXPECT_EQ(vesk.exitCode, 0);
  EXPECT_EQ(vesk.out.rfind("vesk (Конфигуратор ВЕСК) ", 0), 0u) << vesk.out;
  const CommandResult sim = runShell(dir, quoted(VESK_SIM_PATH) + " --version");
  EXPECT_EQ(sim.exitCode, 0);
  EXPECT_EQ(sim.out.rfind("vesk-sim (Конфигуратор ВЕСК) ", 0), 0u) << sim.out;
  const CommandResult simHelp = runShell(dir, quoted(VESK_SIM_PATH) + " --help");
  EXPECT_EQ(simHelp.exitCode, 0);
  EXPECT_EQ(simHelp.out.rfind("Использование: vesk-sim", 0), 0u) << simHelp.out;
  // vesk-sim's help must show the --unit form word for word, with its nested optional parts.
  EXPECT_NE(simHelp.out.find("--unit ADDRESS[:SPEED[:PARITY[:STOP]]]"), std::string::npos);
}

// env -u removes each variable that could point Qt at a display, so the window program must answer
// --help and --version without one, with nothing on standard error.
TEST_F(CommandLineConventions, WindowAnswersHelpAndVersionWithoutADisplay) {
  const std::string window = quoted(VESK_BUILD_DIR "/vesk-configurator");
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  const CommandResult help = runShell(dir, noDisplay + window + " --help");
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Использование: vesk-configurator", 0), 0u) << help.out;
  EXPECT_TRUE(help.err.empty()) << help.err;
  const CommandResult version = runShell(dir, noDisplay + window + " --version");
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out.rfind("vesk-configurator (Конфигуратор ВЕСК) ", 0), 0u) << version.out;
}

TEST_F(CommandLineConventions, WrongOptionsAndMissingArgumentsExitWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the whole of standard error, or its start with "…"
  };
  // Each case is a usage error that must give exit status 2 and print nothing on standard output.
  const Case cases[] = {
      {{"write", "p.kr5", "--bogus"}, "Неизвестный параметр: --bogus\n"},
      {{"tree", "a.kr5", "b.kr5"}, "Неизвестный параметр: b.kr5\n"},
      {{"events", "--order", "sideways"}, "--order: asc, desc или device\n"},
      {{"clock", "--address", "0"}, "Параметр --address ожидает число от 1 до 247, получено: 0\n"},
      {{"tree", "a.kr5", "--catalogue"}, "Параметр --catalogue требует значения\n"},
      {{"read", "--port"}, "Параметр --port требует значения\n"},
      {{"ports", "extra"}, "Неизвестный параметр: extra\n"},
      {{"tree"}, "Использование: vesk tree PROJECT.kr5 [--catalogue FILE.xml]\n"},
      {{"import", "design.xml"}, "Использование: vesk import DESIGN.xml -o PROJECT.kr5…"},
      {{"scan", "--speeds", "1200"}, "…\nИспользование: vesk scan"},
      {{"vanish"}, "Неизвестная команда: vanish\n…"},
  };
  for (const Case& c : cases) {
    const CommandResult r = runVesk(dir, c.args);
    // The trace names the command and its first argument, for example "events --order", or the
    // command alone when it has no argument.
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // The ellipsis is cut off by its byte length, taken from size(), not by a count of one
    // character.
    const std::string ellipsis = "…";
    // A leading "…" means the rest must appear somewhere in standard error, for example the scan
    // usage after whatever message comes first. A trailing "…" means standard error must start
    // with the text before it. Any other message must equal all of standard error.
    if (c.message.rfind(ellipsis, 0) == 0)
      EXPECT_NE(r.err.find(c.message.substr(ellipsis.size())), std::string::npos) << r.err;
    else if (c.message.size() > ellipsis.size() &&
             c.message.compare(c.message.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
      EXPECT_EQ(r.err.rfind(c.message.substr(0, c.message.size() - ellipsis.size()), 0), 0u)
          << r.err;
    else
      EXPECT_EQ(r.err, c.message);
  }
}

// What bash offers for a command line typed up to its end, in the folder `dir`.
std::vector<std::string> completions(const fs::path& dir, const std::string& line) {
  // The script sources the built completion file and sets COMP_LINE, COMP_WORDS and COMP_CWORD as
  // bash would before it calls _vesk. A trailing space adds an empty word: "vesk write " gives the
  // words vesk, write and an empty one, with COMP_CWORD 2.
  const fs::path script = dir / "complete.sh";
  std::ofstream(script) << "source " << quoted(VESK_BUILD_DIR "/completion/vesk") << "\n"
                        << "cd " << quoted(dir.string()) << "\n"
                        << "COMP_LINE=" << quoted(line) << "\n"
                        << "read -ra COMP_WORDS <<<\"$COMP_LINE\"\n"
                        << "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                        << "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                        << "_vesk\n"
                        << "printf '%s\\n' \"${COMPREPLY[@]}\" | sort\n";
  // The replies are sorted in the script, so the expected lists below don't depend on the order
  // _vesk produces them in.
  const CommandResult r = runShell(dir, "bash " + quoted(script.string()));
  return test::lines(r.out);
}

TEST_F(CommandLineConventions, CompletionOffersCommandsOptionsAndFilesOfTheRightType) {
  // notes.txt is expected for none of the commands below, while the projects folder is offered
  // wherever a file is.
  for (const char* file : {"station.kr5", "OLD.KR5", "design.xml", "journal.ke5", "notes.txt"})
    std::ofstream(dir / file) << "x";
  fs::create_directories(dir / "projects");

  using Words = std::vector<std::string>;
  EXPECT_EQ(completions(dir, "vesk wr"), Words{"write"});
  EXPECT_EQ(completions(dir, "vesk t"), (Words{"tables", "tmd", "tree"}));
  EXPECT_EQ(completions(dir, "vesk write --no"), Words{"--no-backup"});
  const Words writeOptions = completions(dir, "vesk write --");
  for (const char* option : {"--catalogue", "--port", "--password", "--trace", "--help"})
    EXPECT_NE(std::find(writeOptions.begin(), writeOptions.end(), option), writeOptions.end())
        << option;
  // OLD.KR5 is offered beside station.kr5, so the .kr5 type must match in either letter case.
  EXPECT_EQ(completions(dir, "vesk write "), (Words{"OLD.KR5", "projects", "station.kr5"}));
  EXPECT_EQ(completions(dir, "vesk events "), (Words{"journal.ke5", "projects"}));
  EXPECT_EQ(completions(dir, "vesk import "), (Words{"design.xml", "projects"}));
  EXPECT_EQ(completions(dir, "vesk import design.xml -o "),
            (Words{"OLD.KR5", "projects", "station.kr5"}));
  // Values of --order are completed too: "d" gives the two values that start with it.
  EXPECT_EQ(completions(dir, "vesk events --order d"), (Words{"desc", "device"}));
}

// man --warnings puts troff warnings on standard error, which must stay empty; col -b strips the
// overstrike formatting so that headings can be searched as plain text.
TEST_F(CommandLineConventions, ManualPagesRenderWithoutWarnings) {
  for (const char* program : {"vesk", "vesk-sim", "vesk-configurator"}) {
    SCOPED_TRACE(program);
    // man -l reads the page by its path in the build folder.
    const std::string page = std::string(VESK_BUILD_DIR "/man/") + program + ".1";
    ASSERT_TRUE(fs::exists(page));
    const CommandResult r =
        runShell(dir, "LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l " +
                          quoted(page) + " | col -b");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_NE(r.out.find("ОПИСАНИЕ"), std::string::npos) << r.out;
    // In 80-column output the ИМЯ heading is followed by a line indented seven spaces that starts
    // with the program name and a space.
    EXPECT_NE(r.out.find("ИМЯ\n       " + std::string(program) + " "), std::string::npos) << r.out;
  }
  // This second rendering has no --warnings and its exit status is not checked; it only gives the
  // text that is searched for each command's subsection.
  const CommandResult vesk = runShell(dir, "LC_ALL=C.UTF-8 MANWIDTH=80 man -l " +
                                               quoted(VESK_BUILD_DIR "/man/vesk.1") + " | col -b");
  // Every command has its subsection with its options.
  for (const CommandOptions& command : everyCommand())
    EXPECT_NE(vesk.out.find("vesk " + std::string(command.command)), std::string::npos)
        << command.command;
  EXPECT_NE(vesk.out.find("--no-backup"), std::string::npos) << vesk.out;
}

}  // namespace
}  // namespace vesk
