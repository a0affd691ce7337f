#pragma once
// What the window program sets up before its first window: Russian for
// Qt's own buttons and dialogs (its translation "qtbase_ru") and the
// ru_RU locale for numbers and dates, the program's font, and where its
// pictures are.
#include <QString>

class QCoreApplication;

namespace vesk::ui {

// True when Qt's Russian translation was found and installed: the one
// compiled into the program (the Windows build) or else Qt's own.
bool setUpRussian(QCoreApplication& application);

// The program's font: a sans face that has Cyrillic letters, chosen on
// purpose rather than left to the platform's fallback (which may be a serif
// face for Cyrillic). On Windows the system's own message font (Segoe UI on
// Windows 10 and 11); elsewhere the platform's font when it has Cyrillic,
// else the first installed of a few common sans faces that do. Returns the
// family set.
QString setUpFont();

// The resource path of the picture `name` (":/icons/open.svg"): SVG files,
// or PNG ones drawn from them in the Windows build, which has no SVG reader.
QString picturePath(const QString& name);

// Screen readers take an unnamed widget's name from the group box around
// it, so a group inside a group would be read with its parent's title:
// every group box gets its own title as accessible name when it is first
// shown, unless it has one already. Also names the tool bars' overflow
// button, which has no text of its own.
void nameGroupsForScreenReaders(QCoreApplication& application);

}  // namespace vesk::ui
