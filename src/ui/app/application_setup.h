#pragma once
// What the window program sets up before its first window: Russian for
// Qt's own buttons and dialogs (its translation "qtbase_ru") and the
// ru_RU locale for numbers and dates.
#include <QString>

class QCoreApplication;

namespace vesk::ui {

// True when Qt's Russian translation was found and installed.
bool setUpRussian(QCoreApplication& application);

}  // namespace vesk::ui
