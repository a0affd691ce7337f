#pragma once
// A short scripted tour of the window for screenshots: the connection
// dialog, the device page after "Загрузить конфигурацию", the journals page,
// the clock dialog, the configuration editor, the module setup and the
// About box, each grabbed into a PNG file of the given folder. The program
// runs it when VESK_SCREENSHOTS names a folder and quits afterwards.
#include <QString>

namespace vesk::ui {

inline constexpr const char* kScreenshotFolderVariable = "VESK_SCREENSHOTS";

class TForm1;

void runScreenshotTour(TForm1& window, const QString& folder);

}  // namespace vesk::ui
