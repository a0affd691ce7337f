#pragma once
// What every `vesk` command shares: messages to standard error and the
// folder the program runs from (where the hardware description file lies).
#include <filesystem>
#include <string_view>

#include "common/messages.h"

namespace vesk::cli {

// Messages the window would show go to standard error as "title: text";
// questions get the affirmative answer. Counts the error messages.
class StderrMessages : public Messages {
 public:
  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override;
  int errors = 0;
};

// Remembers argv[0] for systems without /proc/self/exe.
void setProgramPath(const char* argv0);

// The folder of the running executable (the current folder when unknown).
std::filesystem::path executableDir();

// The hardware description file beside the program, else the source tree's.
std::filesystem::path defaultCatalogue();

}  // namespace vesk::cli
