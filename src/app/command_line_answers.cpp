/*
 * Answers --help, --version and --generate-docs DIR before any window exists. answerCommandLine
 * scans the arguments in order and acts on the first of these words it finds: it prints help or
 * version text to standard output, or writes a manual page. The help text and the manual page are
 * both built from the page that windowHelpPage returns. The caller exits with `status` whenever
 * true comes back.
 */
#include "app/command_line_answers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "command_line/program_help.h"

namespace vesk::app {
namespace {

// One description feeds both the printed --help text and the manual page written by
// --generate-docs, so editing it here changes both.
help::HelpPage windowHelpPage() {
  help::HelpPage page;
  page.program = "vesk-configurator";
  page.summary = "конфигуратор ВЕСК: настройка устройства дуговой защиты";
  page.usage = {"vesk-configurator [FILE]", "vesk-configurator --help | --version"};
  page.description =
      "Окно, в котором сервисный инженер настраивает и наблюдает модульное устройство "
      "дуговой защиты ВЕСК: дерево устройства и параметры, передняя панель и часы, журналы "
      "событий и неисправностей, импорт и редактор конфигурации, запись в устройство, файлы "
      "проекта, настройка модулей, запись логики, отчёт о карте сигналов, поиск устройств на "
      "линии и монитор обмена. Справка по окнам — в меню «Справка» и по F1.\n\n"
      "Запущенный с файлом проекта (.kr5), конфигуратор открывает проект; с файлом журнала "
      "событий (.ke5) или неисправностей (.kf5) — показывает этот журнал. "
      "Запущенный с любым другим файлом (экспортом схемы), конфигуратор импортирует его, "
      "соединяется с устройством автоматическим выбором порта, записывает конфигурацию и "
      "завершается; при любой ошибке окно остаётся открытым с сообщением, а программа потом "
      "завершается с ненулевым кодом.\n\n"
      "Для обучения без устройства служит симулятор vesk-sim; командная строка для скриптов — "
      "vesk.";
  page.sections.push_back(
      {"Параметры",
       {{"PROJECT.kr5", "открыть проект"},
        {"EVENTS.ke5, FAULTS.kf5", "показать журнал событий или неисправностей из файла"},
        {"DESIGN.xml", "экспорт схемы: импортировать, записать в устройство и завершиться"},
        {"-h, --help", "показать эту справку и выйти (окно не открывается)"},
        {"--version", "показать версию программы и выйти"}}});
  page.examples = {{"vesk-configurator", "Открыть окно:"},
                   {"vesk-configurator project.kr5", "Открыть проект:"},
                   {"vesk-configurator design.xml", "Импортировать и записать без вопросов:"}};
  page.exitStatus =
      "0 — окно закрыто (или конфигурация из DESIGN.xml записана); не 0 — запись при запуске с "
      "экспортом схемы не удалась.";
  return page;
}

}  // namespace

// The scan starts after the program name, and the first matching word wins, so "FILE --help" still
// prints help and opens no window; when nothing matches, false is returned and `status` is left
// untouched.
bool answerCommandLine(int argc, char** argv, int& status) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      std::fputs(help::helpText(windowHelpPage()).c_str(), stdout);
      status = 0;
      return true;
    }
    if (word == "--version") {
      std::fputs(help::versionText("vesk-configurator").c_str(), stdout);
      status = 0;
      return true;
    }
    // Without a following DIR the word is skipped and the scan goes on, so a lone --generate-docs
    // ends with false and the window opens; with DIR the page lands in
    // DIR/man/vesk-configurator.1.
    if (word == "--generate-docs" && i + 1 < argc) {
      const std::filesystem::path folder = std::filesystem::path(argv[i + 1]) / "man";
      std::error_code ec;
      // The error_code overload keeps a folder that cannot be made from throwing; the file open
      // below then fails and yields status 1.
      std::filesystem::create_directories(folder, ec);
      std::ofstream page(folder / "vesk-configurator.1", std::ios::binary);
      page << help::manPage(windowHelpPage());
      page.close();
      // Read after close, so a failed open, write or close each leaves the stream failed and gives
      // exit status 1.
      status = page ? 0 : 1;
      return true;
    }
  }
  return false;
}

}  // namespace vesk::app
