#pragma once
// What the window program sets up before its first window: Russian for
// Qt's own buttons and dialogs (its translation "qtbase_ru") and the
// ru_RU locale for numbers and dates.
#include <QString>

class QCoreApplication;

namespace vesk::ui {

// True when Qt's Russian translation was found and installed.
bool setUpRussian(QCoreApplication& application);

// Screen readers take an unnamed widget's name from the group box around
// it, so a group inside a group would be read with its parent's title:
// every group box gets its own title as accessible name when it is first
// shown, unless it has one already. Also names the tool bars' overflow
// button, which has no text of its own.
void nameGroupsForScreenReaders(QCoreApplication& application);

}  // namespace vesk::ui
