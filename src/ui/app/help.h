#pragma once
// Every window keeps its help context; F1 inside it opens the guide's page
// for that context in the help window (ui/help/help_window.h). The pages and
// the contexts are listed in core (common/help_topics.h).
#include <QString>
#include <QWidget>

#include "common/help_topics.h"

namespace vesk::ui {

// Records the help context as the window's property "helpContext" and binds
// F1 inside the window to showHelp.
void installHelp(QWidget* window, int context);

// Shows the help window on the page of `context` (the start page for 0);
// false when the guide was not found (the window then says where it looked).
bool showHelp(int context);

}  // namespace vesk::ui
