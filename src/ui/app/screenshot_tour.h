#pragma once
// A short scripted tour of the window for screenshots: the connection
// dialog, the device page after "Загрузить конфигурацию", the journals page,
// the clock dialog, the configuration editor, the module setup, the logic
// writer, the report and the About box, each grabbed into a PNG file of the
// given folder. The program runs it when VESK_SCREENSHOTS names a folder and
// quits afterwards.
//
// With VESK_TEXT_FIT naming a report file too, every window grabbed is also
// walked for texts cut (ui/app/text_fit.h): the report lists them, one a
// line, and ends with the count of windows and of cut texts; the program's
// exit status is 1 when any text was cut.
#include <QString>

namespace vesk::ui {

inline constexpr const char* kScreenshotFolderVariable = "VESK_SCREENSHOTS";
inline constexpr const char* kTextFitReportVariable = "VESK_TEXT_FIT";

class TForm1;

void runScreenshotTour(TForm1& window, const QString& folder);

}  // namespace vesk::ui
