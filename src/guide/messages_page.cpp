// vesk-guide-messages OUT.html: writes the guide's message page from the
// message catalogue, so that the page lists exactly the messages the
// programs hold. Run by the build (cmake/guide.cmake); not installed.
#include <cstdio>
#include <fstream>
#include <string>

#include "common/message_catalogue.h"

namespace {

// Escapes the four HTML-special characters and turns a newline into <br>, so a two-line message
// keeps its break inside the table cell. Every other byte, UTF-8 bytes included, is copied
// unchanged.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
        out += "<br>";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The text of the place column for each MessagePlace value.
const char* placeName(vesk::MessagePlace place) {
  switch (place) {
    case vesk::MessagePlace::Window:
      return "окно";
    case vesk::MessagePlace::CommandLine:
      return "vesk";
    case vesk::MessagePlace::Both:
      return "окно, vesk";
  }
  // Reached only for a value outside the three enumerators, which gives an empty cell.
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 2 for a wrong call, 1 for a failed write, 0 on success.
  if (argc != 2) {
    std::fputs("Использование: vesk-guide-messages OUT.html\n", stderr);
    return 2;
  }
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Сообщения программы</title>\n"
      "<link rel=\"stylesheet\" type=\"text/css\" "
      "href=\"guide.css\">\n</head>\n<body>\n"
      "<p class=\"nav\"><a href=\"index.html\">Содержание</a></p>\n"
      "<h1>Сообщения программы</h1>\n"
      "<p>Все сообщения окна конфигуратора (окна с кнопкой «OK» или с "
      "вопросом) и строки "
      "«Ошибка: …» и «Предупреждение: …» команды <code>vesk</code>. Команда "
      "выводит их в "
      "стандартный поток ошибок в виде «Заголовок: текст» и завершается с "
      "ненулевым кодом. "
      "Знак «…» обозначает то, что программа подставляет: имя файла, порт, "
      "число, "
      "вторую строку с причиной.</p>\n"
      "<p>Найти сообщение быстрее всего поиском справки: вкладка «Поиск», "
      "несколько слов из "
      "текста сообщения.</p>\n"
      "<table "
      "class=\"messages\">\n<tr><th>Заголовок</th><th>Текст</th><th>Где</th>"
      "<th>Причина</th><th>Что делать</th></tr>\n";
  for (const auto& entry : vesk::messageCatalogue()) {
    // The entry id is used as is for the row's id attribute, so a link to the page with that
    // fragment jumps to the row. An entry without a title shows a dash instead of an empty cell.
    page += "<tr id=\"" + entry.id + "\"><td>" +
            (entry.title.empty() ? std::string("—") : escaped(entry.title)) +
            "</td><td class=\"text\">«" + escaped(entry.text) + "»</td><td>" +
            placeName(entry.place) + "</td><td>" + escaped(entry.cause) + "</td><td>" +
            escaped(entry.remedy) + "</td></tr>\n";
  }
  page +=
      "</table>\n<p>Сообщения о неверных параметрах команды («Неизвестный "
      "параметр: …») "
      "описаны на странице <a href=\"command-line.html\">Командная "
      "строка</a>.</p>\n"
      "</body>\n</html>\n";
  // Binary mode keeps the "\n" line ends unchanged on Windows as well.
  std::ofstream out(argv[1], std::ios::binary);
  out << page;
  // Closing before the check means a failed flush of the buffered page counts as a failure, as
  // does a file that could not be opened.
  out.close();
  if (!out) {
    std::fprintf(stderr, "Не удалось записать файл %s\n", argv[1]);
    return 1;
  }
  return 0;
}
