#pragma once
// What the window answers on its command line without opening: --help and
// --version on standard output, and the manual page for the build
// (--generate-docs DIR). Runs before QApplication, so it needs no display.

namespace vesk::app {

// True when the arguments asked for one of these answers; `status` is then
// the program's exit status and the window is not opened.
bool answerCommandLine(int argc, char** argv, int& status);

}  // namespace vesk::app
