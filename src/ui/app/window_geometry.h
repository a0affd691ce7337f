#pragma once
// The sizes of the windows a user may enlarge: taken back from the program's
// settings file when the window is made, kept there when it closes. The
// described size of a window stays its size on the first start.
#include <QSize>
#include <QString>

class QSettings;
class QWidget;

namespace vesk::ui {

// The program's own settings, kept between runs in the per-user
// configuration folder.
QSettings& programSettings();

// Gives `window` the size it had when it was last closed (maximised again
// when it was maximised), else `defaultSize`; never less than what its
// layout needs; in the middle of the desktop when asked. Call it once the
// window's widgets are laid in.
void restoreWindowSize(QWidget& window, const QString& key, QSize defaultSize,
                       bool centreOnScreen = false);
// Keeps the window's size (its size before maximising, and whether it is
// maximised) under `key`.
void saveWindowSize(const QWidget& window, const QString& key);

// A dialog of fixed size: `described` (the form's size), or what its
// layout and its title need in the platform's font, whichever is more.
void fixSizeAtLeast(QWidget& window, QSize described);

// What the title bar needs beside the title: the window's icon and its
// buttons as the usual window managers draw them.
inline constexpr int kTitleBarAllowance = 120;

// Which window is kept under which key.
inline constexpr const char* kMainWindowSizeKey = "windows/main";
inline constexpr const char* kEditorWindowSizeKey = "windows/editor";

}  // namespace vesk::ui
