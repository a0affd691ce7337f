#pragma once
// Walks a window's widgets and measures, with each widget's own font
// metrics and its style's geometry, whether the texts a user reads on it
// fit the room the widget gives them: labels, buttons, check boxes and
// radio buttons, group box titles, tabs, column titles, the items of drop-
// down lists, the text of spin boxes and date pickers, menu titles and the
// window title. Every page of every tab widget is visited in turn.
//
// The window tests check each window with it (tests/ui/layout); the
// program's screenshot tour measures every window it shows when
// VESK_TEXT_FIT names a report file, so that the walk runs wherever the
// program runs (the Windows build under Wine).
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace vesk::ui {

struct CutText {
  QString window;  // class and title of the window
  QString object;  // the path of object names (or classes) from the window down
  QString kind;    // "label", "button", "tab", "column title", ...
  QString text;
  int needed = 0;  // pixels the text needs
  int room = 0;    // pixels the widget gives it
};

// Shows the window (when it is not shown yet), lays it out and collects
// every text that does not fit. The tab widgets are left on the pages they
// showed before.
std::vector<CutText> cutTexts(QWidget& window);

// One line per cut text: window, object, kind, text, needed and given room.
std::string describe(const std::vector<CutText>& cuts);

}  // namespace vesk::ui
