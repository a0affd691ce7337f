#pragma once
// Every message the programs show: the window's message boxes and the
// "Ошибка"/"Предупреждение" lines of the command-line tool, each with what
// causes it and what to do. The guide's message page is written from this
// list at build time, and a test holds it against the texts in the code.
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

enum class MessagePlace { Window, CommandLine, Both };

struct MessageEntry {
  std::string id;     // stable, for the page's anchors
  std::string title;  // the box's title or the line's first word
  std::string text;   // exactly as shown; "…" stands for what is added
  MessagePlace place;
  std::string cause;
  std::string remedy;
};

// In the order of the guide's table: link, device, configuration, files,
// modules and logic, report, command line.
const std::vector<MessageEntry>& messageCatalogue();

// A printf or fmt format as the guide shows it: every conversion ("%s",
// "%08X", "{}") becomes "…" and a trailing line end is dropped.
std::string shownMessageText(std::string_view format);

}  // namespace vesk
