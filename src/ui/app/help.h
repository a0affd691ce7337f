#pragma once
// Every window keeps the help file's name and its help context; F1 opens
// "VESK_Configurator.chm" when it is beside the program or in the installed
// data folder (common/data_file.h), and does nothing otherwise.
#include <QString>
#include <QWidget>

namespace vesk::ui {

inline constexpr const char* kHelpFileName = "VESK_Configurator.chm";

// Help contexts of the windows.
inline constexpr int kHelpMainWindow = 6;
inline constexpr int kHelpConfigurationEditor = 12;
inline constexpr int kHelpConnection = 13;
inline constexpr int kHelpDateTime = 15;
inline constexpr int kHelpTextEditor = 17;
inline constexpr int kHelpModuleSetup = 18;

// Records the help file and context as the window's properties "helpFile"
// and "helpContext" and binds F1 inside the window to showHelp.
void installHelp(QWidget* window, int context);

// The help file where the programs find their data.
QString helpFilePath();

// Opens the help file when it exists; false when there is none.
bool showHelp(int context);

}  // namespace vesk::ui
