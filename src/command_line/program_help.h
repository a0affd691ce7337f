#pragma once
// The texts every program of the configurator answers with on its own
// command line: --help, --version and the manual page. A program describes
// itself once as a HelpPage; the help text and the manual page are both made
// from that one page, so the two never tell different things.
#include <string>
#include <string_view>
#include <vector>

namespace vesk::help {

// A row of a help section: an option with its value ("--port PATH"), a
// command name or an example command line, and what it means.
struct HelpEntry {
  std::string term;
  std::string text;
};

struct HelpSection {
  std::string title;  // "Параметры", "Параметры соединения", "Команды"
  std::vector<HelpEntry> entries;
};

struct HelpPage {
  std::string program;             // "vesk", "vesk write", "vesk-sim"
  std::string summary;             // one line: what it is
  std::vector<std::string> usage;  // the calling forms, after "Использование: "
  std::string description;         // paragraphs, a blank line between them
  std::vector<HelpSection> sections;
  std::vector<HelpEntry> examples;  // a command line and, when needed, what it does
  std::string exitStatus;           // when the exit statuses need telling
  std::string footer;               // a last line ("Подробнее о команде: ...")
};

// The text of --help: usage, description, sections, examples, exit statuses,
// lines wrapped at 80 columns.
std::string helpText(const HelpPage& page);

// A manual page in section 1 for `page`; `commands` become subsections of a
// "ПОДРОБНО О КОМАНДАХ" section (vesk tells each of its commands there in full).
std::string manPage(const HelpPage& page, const std::vector<HelpPage>& commands = {});

// "4.0.0.0": the version every program of this build reports.
const char* programVersion();

// The answer to --version: "<program> (Конфигуратор ВЕСК) <version>".
std::string versionText(std::string_view program);

// Upper case and a lower-case first letter of a UTF-8 text in Latin or
// Cyrillic letters (for manual page headings and usage words).
std::string upperCase(std::string_view text);
std::string lowerFirst(std::string_view text);

}  // namespace vesk::help
