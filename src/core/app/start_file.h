#pragma once
// What the window does with a file it is started with (a double click in
// the file manager, "Открыть с помощью", or the command line): a project
// opens in the editor, a journal file is loaded and its page shown, and
// anything else is taken for a design export and goes through the unattended
// import-and-write.
#include <string_view>

namespace vesk {

enum class StartFileKind {
  Project,       // .kr5
  EventJournal,  // .ke5
  FaultJournal,  // .kf5
  DesignExport,  // anything else
};

// By the file name's extension, in any letter case. Only the last dot of
// the name itself counts (a dot in a folder name does not).
StartFileKind startFileKind(std::string_view fileName);

}  // namespace vesk
