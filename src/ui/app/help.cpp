#include "ui/app/help.h"

#include <QShortcut>

#include "ui/help/help_window.h"

namespace vesk::ui {

bool showHelp(int context) {
  const std::string_view page = guidePageForContext(context);
  return HelpWindow::instance()->showPage(
      QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size())));
}

void installHelp(QWidget* window, int context) {
  if (window == nullptr) return;
  // Called twice for one window (by the window itself and by whoever opens
  // it), only the context changes: two F1 shortcuts would cancel each other.
  const bool installed = window->property("helpContext").isValid();
  window->setProperty("helpContext", context);
  if (installed) return;
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window,
                   [window] { showHelp(window->property("helpContext").toInt()); });
}

}  // namespace vesk::ui
