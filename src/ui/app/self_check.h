#pragma once
// A first-start check of the window as a user meets it, for an installed or
// unpacked program with a fresh home: "Загрузить конфигурацию" through the
// connection dialog (the port VESK_PORT names, usually a simulator), then
// "Настройка модулей", "Загрузка логики" and "Адреса CAN" opened and closed.
// Every message box that appears on the way is written down and closed; so
// is a loaded module the hardware description does not know, and a window
// that does not open. The program runs it when VESK_SELF_CHECK names a
// report file ("-": standard output) and quits with status 0 when nothing
// was found, else 1.
#include <QString>

namespace vesk::ui {

inline constexpr const char* kSelfCheckVariable = "VESK_SELF_CHECK";

class TForm1;

void runSelfCheck(TForm1& window, const QString& reportFile);

}  // namespace vesk::ui
