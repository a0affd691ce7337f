// From the commands' declarations to what the user sees: the parsing with
// its Russian messages, the help of each command and of the tool, the bash
// completion and the files the build installs.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "cli/command_registry.h"
#include "cli/trace_option.h"

namespace vesk::cli {
namespace {

// The options every command takes besides its own.
void addCommonOptions(CLI::App& app, std::string& trace) {
  // Kept as text. runCommand starts the trace only when --trace was given and parsing succeeded.
  app.add_option("--trace", trace,
                 "записать каждый обмен с устройством в FILE: миллисекунды, \">\" и "
                 "отправленные байты, \"<\" и принятые, \"!\" и причина неудачи; через табуляцию")
      ->type_name("FILE")
      ->group(kCommonGroup);
  // Declared here, after the command's options, so help lists it last, in the common group.
  app.set_help_flag("-h,--help", "показать эту справку и выйти")->group(kCommonGroup);
}

// A command's options on a fresh application: its own, then the common ones.
struct DeclaredCommand {
  std::unique_ptr<CLI::App> app;
  std::function<int()> run;
  std::string trace;
};

// Each call builds a new App and a new option set through command.declare, so help, usage,
// completion and a run never share parsed values.
std::unique_ptr<DeclaredCommand> declareCommand(const CommandDeclaration& command) {
  auto declared = std::make_unique<DeclaredCommand>();
  declared->app = std::make_unique<CLI::App>(command.summary, "vesk " + command.name);
  CLI::App& app = *declared->app;
  // Called with no name, this drops CLI11's default help flag; addCommonOptions declares it again
  // later.
  app.set_help_flag();  // declared after the command's own options, to come last in the help
  // Words the declaration does not know are told as "Неизвестный параметр".
  app.allow_extras();
  // A repeated option: the last one counts, as it always did.
  app.option_defaults()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->group(kOptionsGroup);
  // The returned closure keeps the shared options object alive that the parser fills.
  declared->run = command.declare(app);
  addCommonOptions(app, declared->trace);
  return declared;
}

// A flag takes no value. This decides whether a type name is printed and whether completion needs
// a value case.
bool isFlag(const CLI::Option& option) { return option.get_expected_max() == 0; }

// "--port PATH", "-o PROJECT.kr5", "-h, --help", or the value name of a
// positional argument ("PROJECT.kr5").
std::string optionTerm(const CLI::Option& option) {
  if (option.get_positional()) return option.get_type_name();
  std::string names;
  // Example: short name "o", long name "output" and type "PROJECT.kr5" give "-o, --output
  // PROJECT.kr5".
  for (const std::string& name : option.get_snames()) names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option.get_lnames())
    names += (names.empty() ? "--" : ", --") + name;
  if (!isFlag(option)) names += ' ' + option.get_type_name();
  return names;
}

// An empty group hides the option from help and usage. bashCompletion does not check this.
bool shown(const CLI::Option& option) { return !option.get_group().empty(); }

// Positionals come first, in declaration order: required ones bare, optional ones in brackets.
// Then each option of the Parameters group is shown alone. Each other group except the common one
// collapses into one bracketed title, in first-seen order.
std::string usageLine(const CLI::App& app, const std::string& program) {
  std::string line = program;
  for (const CLI::Option* option : app.get_options()) {
    if (!option->get_positional() || !shown(*option)) continue;
    line += option->get_required() ? ' ' + optionTerm(*option) : " [" + optionTerm(*option) + ']';
  }
  std::vector<std::string> groups;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional() || !shown(*option)) continue;
    const std::string& group = option->get_group();
    if (group == kOptionsGroup) {
      // Only one name is shown: the first short name, else the first long one.
      std::string term = option->get_snames().empty() ? "--" + option->get_lnames().front()
                                                      : "-" + option->get_snames().front();
      if (!isFlag(*option)) term += ' ' + option->get_type_name();
      line += option->get_required() ? ' ' + term : " [" + term + ']';
    } else if (group != kCommonGroup &&
               std::find(groups.begin(), groups.end(), group) == groups.end()) {
      groups.push_back(group);
    }
  }
  for (const std::string& group : groups) line += " [" + help::lowerFirst(group) + ']';
  return line;
}

// The option a CLI11 failure message starts with ("--port: 1 required PATH
// missing") or names ("Could not convert: --order = x").
std::string optionNamed(const std::string& what) {
  // Splits at space, colon or '='. Example: "Could not convert: --order = x" gives "Could", "not",
  // "convert", "", then "--order", which is returned. A lone "-" is skipped.
  std::size_t start = 0;
  while (start < what.size()) {
    const std::size_t end = what.find_first_of(" :=", start);
    const std::string word = what.substr(start, end == std::string::npos ? end : end - start);
    if (word.size() > 1 && word[0] == '-') return word;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// CLI11's own texts never reach the user: each failure gets its Russian
// message in the style the tool always had.
std::string parseFailureText(const CLI::ParseError& failure, const CLI::App& app,
                             const CommandDeclaration& command) {
  // The mismatch, conversion and extras cases each need an option named in CLI11's text. Any other
  // failure, or one that names no option, falls back to the usage line.
  const std::string option = optionNamed(failure.what());
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&failure) != nullptr && !option.empty())
    return "Параметр " + option + " требует значения";
  if ((dynamic_cast<const CLI::ConversionError*>(&failure) != nullptr ||
       dynamic_cast<const CLI::ValidationError*>(&failure) != nullptr) &&
      !option.empty())
    return "Неверное значение параметра " + option;
  if (dynamic_cast<const CLI::ExtrasError*>(&failure) != nullptr && !option.empty())
    return "Неизвестный параметр: " + option;
  return "Использование: " + usageLine(app, "vesk " + command.name);
}

// The value an option or a positional argument takes, as completion offers it.
struct ValueKind {
  enum class Kind { None, Words, Files, Folders } kind = Kind::None;
  std::string detail;  // the words, or the file name pattern (empty: every file)
};

// Example type names: "a|b" gives the words "a b"; FOLDER gives folders; FILE or PATH gives any
// file; "PROJECT.kr5" gives the pattern "*.[kK][rR]5". "N", "I" or a non-alphanumeric extension
// give None.
ValueKind valueKind(const std::string& typeName) {
  if (typeName.find('|') != std::string::npos) {
    std::string words = typeName;
    std::replace(words.begin(), words.end(), '|', ' ');
    return {ValueKind::Kind::Words, words};
  }
  if (typeName == "FOLDER") return {ValueKind::Kind::Folders, {}};
  if (typeName == "FILE" || typeName == "PATH") return {ValueKind::Kind::Files, {}};
  const std::size_t dot = typeName.rfind('.');
  // No dot, or a dot at the end, gives None.
  if (dot == std::string::npos || dot + 1 == typeName.size()) return {};
  std::string pattern = "*.";
  for (std::size_t i = dot + 1; i < typeName.size(); ++i) {
    const char c = typeName[i];
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    if (std::isalpha(static_cast<unsigned char>(c)) != 0)
      pattern += std::string("[") + static_cast<char>(std::tolower(c)) +
                 static_cast<char>(std::toupper(c)) + "]";
    else
      pattern += c;
  }
  return {ValueKind::Kind::Files, pattern};
}

// Returns a bash fragment. For None it returns ":", the shell no-op, so the generated case branch
// stays valid.
std::string completionAction(const ValueKind& kind) {
  switch (kind.kind) {
    case ValueKind::Kind::Words:
      return "COMPREPLY=($(compgen -W '" + kind.detail + "' -- \"$cur\"))";
    case ValueKind::Kind::Files:
      return "_vesk_files '" + kind.detail + "' \"$cur\"";
    case ValueKind::Kind::Folders:
      return "_vesk_folders \"$cur\"";
    case ValueKind::Kind::None:
      break;
  }
  return ":";
}

bool writeFile(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  // Errors from creating folders are ignored; a failure still shows when the stream fails.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // Checked after close, so a failed final flush also counts as a failure.
  if (out) return true;
  std::fprintf(stderr, "Не удалось записать файл %s\n", file.string().c_str());
  return false;
}

}  // namespace

// Exit status: help gives 0; a parse failure, an unknown word or a bad --trace gives 2; otherwise
// the command's own status.
int runCommand(const CommandDeclaration& command, const std::vector<std::string>& args) {
  const auto declared = declareCommand(command);
  CLI::App& app = *declared->app;
  // Always 2. The usage line is added only when the command asks for it and the message is not a
  // usage line already.
  const auto usageError = [&](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    if (command.usageOnError && message.rfind("Использование:", 0) != 0)
      std::fprintf(stderr, "Использование: %s\n", usageLine(app, "vesk " + command.name).c_str());
    return 2;
  };
  try {
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help returns before any trace is started or the command is run.
    std::fputs(help::helpText(commandHelpPage(command)).c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& failure) {
    // An unknown word is told before a missing one: it is often the cause.
    if (const std::vector<std::string> unknown = app.remaining(); !unknown.empty())
      return usageError("Неизвестный параметр: " + unknown.front());
    // CLI11's own text is only searched for an option name; the user sees parseFailureText's
    // Russian message.
    return usageError(parseFailureText(failure, app, command));
  } catch (const std::invalid_argument& bad) {
    // A value the command's own check refused, with its own message.
    return usageError(bad.what());
  }
  // allow_extras leaves unknown words in remaining() without failing the parse, so they are also
  // checked after a success.
  if (const std::vector<std::string> unknown = app.remaining(); !unknown.empty())
    return usageError("Неизвестный параметр: " + unknown.front());
  // Started only after parsing succeeds, so a usage error never starts a trace.
  if (app.count("--trace") > 0) {
    try {
      startTrace(declared->trace);
    } catch (const std::invalid_argument& bad) {
      std::fprintf(stderr, "%s\n", bad.what());
      return 2;
    }
  }
  return declared->run();
}

std::string usageOf(const std::string& name) {
  // at throws std::out_of_range for a name that is not registered.
  const auto declared = declareCommand(commandRegistry().at(name));
  return usageLine(*declared->app, "vesk " + name);
}

help::HelpPage commandHelpPage(const CommandDeclaration& command) {
  const auto declared = declareCommand(command);
  const CLI::App& app = *declared->app;
  help::HelpPage page;
  page.program = "vesk " + command.name;
  page.summary = command.summary;
  page.usage = {usageLine(app, page.program)};
  page.description = command.description;
  // Sections follow the order in which their groups first appear; hidden options are skipped.
  for (const CLI::Option* option : app.get_options()) {
    if (!shown(*option)) continue;
    auto section = std::find_if(page.sections.begin(), page.sections.end(),
                                [&](const auto& s) { return s.title == option->get_group(); });
    if (section == page.sections.end())
      section = page.sections.insert(page.sections.end(), {option->get_group(), {}});
    section->entries.push_back({optionTerm(*option), option->get_description()});
  }
  page.examples = command.examples;
  page.exitStatus = command.exitStatus;
  return page;
}

help::HelpPage toolHelpPage() {
  help::HelpPage page;
  page.program = "vesk";
  page.summary = "командная строка конфигуратора ВЕСК";
  page.usage = {"vesk КОМАНДА [ПАРАМЕТРЫ]", "vesk --help | --version", "vesk КОМАНДА --help"};
  page.description =
      "Делает без окна то, что делает конфигуратор ВЕСК: импортирует конфигурацию, читает и "
      "записывает её в устройство, сравнивает проекты, показывает журналы событий и "
      "неисправностей, часы и параметры устройства, файлы модулей и отчёт. Результаты выходят в "
      "стандартный вывод в UTF-8, сообщения — в стандартный поток ошибок.\n\n"
      "Команды, работающие с устройством, принимают параметры соединения: --port (порт; без "
      "него — автоматический выбор, как в окне соединения), --rs485, --address, --baud, "
      "--parity, --stop и --password. Каждая команда принимает --trace FILE.";
  help::HelpSection commands{"Команды", {}};
  // A std::map is iterated in key order, so commands are listed alphabetically.
  for (const auto& [name, command] : commandRegistry())
    commands.entries.push_back({name, command.summary});
  page.sections.push_back(std::move(commands));
  page.sections.push_back({kOptionsGroup,
                           {{"-h, --help", "показать эту справку и выйти"},
                            {"--version", "показать версию программы и выйти"}}});
  page.examples = {
      {"vesk import design.xml -o station.kr5", "Импорт конфигурации и сохранение проекта:"},
      {"vesk write station.kr5 --port /dev/ttyUSB0", "Запись проекта в устройство:"},
      {"vesk events --port /dev/ttyUSB0 --header", "Журнал событий устройства:"}};
  page.exitStatus =
      "0 — команда выполнена; 1 — не выполнена (причина в стандартном потоке ошибок); 2 — "
      "неверные параметры или ошибка в файле. У vesk diff и vesk scan 1 значит «есть "
      "различия» и «устройства не найдены».";
  page.footer = "Подробнее о команде: vesk КОМАНДА --help";
  return page;
}

// For each command the script gets three parts: its option names, one positional action, and one
// "command option" case per option that takes a value.
std::string bashCompletion() {
  std::string commands;
  for (const auto& [name, command] : commandRegistry()) commands += name + ' ';
  std::string valued;  // "command option" cases for the value of an option
  std::string perCommand;
  for (const auto& [name, command] : commandRegistry()) {
    const auto declared = declareCommand(command);
    std::string options;
    ValueKind positional;
    bool positionalSeen = false;
    for (const CLI::Option* option : declared->app->get_options()) {
      if (option->get_positional()) {
        // Only the first positional's kind is kept, and it is used for every positional word.
        if (!positionalSeen) positional = valueKind(option->get_type_name());
        positionalSeen = true;
        continue;
      }
      std::vector<std::string> names;
      for (const std::string& s : option->get_snames()) names.push_back("-" + s);
      for (const std::string& l : option->get_lnames()) names.push_back("--" + l);
      for (const std::string& n : names) options += (options.empty() ? "" : " ") + n;
      if (isFlag(*option)) continue;
      std::string patterns;
      for (const std::string& n : names)
        patterns += (patterns.empty() ? "\"" : "|\"") + name + ' ' + n + '"';
      valued += "    " + patterns + ") " + completionAction(valueKind(option->get_type_name())) +
                "; return ;;\n";
    }
    perCommand += "    " + name + ") options='" + options + "'; _vesk_positional() { " +
                  completionAction(positional) + "; } ;;\n";
  }
  // The first word completes to a command. After that, a previous valued option decides the value
  // action; a word starting with '-' completes to the command's options; anything else gets the
  // positional action. An unknown command gets nothing.
  return "# bash completion for vesk, made at build time from the declarations of its commands.\n"
         "_vesk_files() {\n"
         "  local IFS=$'\\n'\n"
         "  if [[ -z $1 ]]; then\n"
         "    COMPREPLY=($(compgen -f -- \"$2\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -d -- \"$2\") $(compgen -f -X \"!$1\" -- \"$2\"))\n"
         "  fi\n"
         "  compopt -o filenames 2>/dev/null\n"
         "}\n"
         "_vesk_folders() {\n"
         "  local IFS=$'\\n'\n"
         "  COMPREPLY=($(compgen -d -- \"$1\"))\n"
         "  compopt -o filenames 2>/dev/null\n"
         "}\n"
         "_vesk() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} options\n"
         "  COMPREPLY=()\n"
         "  if ((COMP_CWORD == 1)); then\n"
         "    COMPREPLY=($(compgen -W '" +
         commands +
         "--help --version' -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  local command=${COMP_WORDS[1]}\n"
         "  case \"$command $prev\" in\n" +
         valued +
         "  esac\n"
         "  case $command in\n" +
         perCommand +
         "    *) return ;;\n"
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "  else\n"
         "    _vesk_positional\n"
         "  fi\n"
         "}\n"
         "complete -F _vesk vesk vesk.exe\n";
}

// Keeps writing after a failure, so one unwritable file does not stop the others.
bool generateDocs(const std::string& root) {
  const std::filesystem::path base(root);
  std::vector<help::HelpPage> pages;
  bool ok = true;
  for (const auto& [name, command] : commandRegistry()) {
    pages.push_back(commandHelpPage(command));
    // writeFile sits before "&& ok", so a previous false cannot short-circuit the write.
    ok = writeFile(base / "generated" / "cli-help" / (name + ".txt"),
                   help::helpText(pages.back())) &&
         ok;
  }
  ok =
      writeFile(base / "generated" / "cli-help" / "vesk.txt", help::helpText(toolHelpPage())) && ok;
  // The manual page takes the tool page and every command page, in registry order.
  ok = writeFile(base / "man" / "vesk.1", help::manPage(toolHelpPage(), pages)) && ok;
  ok = writeFile(base / "completion" / "vesk", bashCompletion()) && ok;
  return ok;
}

}  // namespace vesk::cli
