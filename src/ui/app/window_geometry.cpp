/*
 * Keeps window sizes in one per-user INI settings store reached through programSettings.
 * restoreWindowSize reads a key's size and maximised flag and applies them, never below what the
 * layout needs. saveWindowSize writes both back. fixSizeAtLeast fixes a dialog's size without
 * touching the settings. Restore reads the layout's minimum size hint, so it must run once the
 * layout is built.
 */
#include "ui/app/window_geometry.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

namespace vesk::ui {

QSettings& programSettings() {
  // Made on the first call and kept for the rest of the run, so every caller shares this one
  // object and later reads see earlier writes.
  static QSettings store(QSettings::IniFormat, QSettings::UserScope,
                         QStringLiteral("vesk-configurator"), QStringLiteral("vesk-configurator"));
  return store;
}

void restoreWindowSize(QWidget& window, const QString& key, QSize defaultSize,
                       bool centreOnScreen) {
  QSettings& settings = programSettings();
  QSize size = settings.value(key + QStringLiteral("/size")).toSize();
  // A missing key gives an invalid QSize. A kept size with a zero or negative side counts as
  // empty. Either way the default is used.
  if (!size.isValid() || size.isEmpty()) size = defaultSize;
  // Another font or screen scale may need more room than the size kept.
  if (window.layout() != nullptr) window.layout()->activate();
  // Each side takes the larger value, so a kept 800x500 with a minimum hint of 850x400 becomes
  // 850x500.
  size = size.expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
  window.resize(size);
  if (centreOnScreen) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      window.move(screen->availableGeometry().center() - window.rect().center());
  }
  // Last: moving or resizing a window takes it out of the maximised state.
  if (settings.value(key + QStringLiteral("/maximized"), false).toBool())
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void fixSizeAtLeast(QWidget& window, QSize described) {
  if (window.layout() != nullptr) window.layout()->activate();
  QSize size = described.expandedTo(window.minimumSizeHint());
  const int title = window.fontMetrics().horizontalAdvance(window.windowTitle());
  if (!window.windowTitle().isEmpty())
    size.setWidth(std::max(size.width(), title + kTitleBarAllowance));
  window.setFixedSize(size);
}

void saveWindowSize(const QWidget& window, const QString& key) {
  QSettings& settings = programSettings();
  const bool maximized = window.isMaximized();
  // A maximised window keeps the size it goes back to.
  const QSize size = maximized ? window.normalGeometry().size() : window.size();
  // An invalid or empty size is not written, so the earlier one stays. The maximised flag is
  // always written, and sync writes the file at once.
  if (size.isValid() && !size.isEmpty()) settings.setValue(key + QStringLiteral("/size"), size);
  settings.setValue(key + QStringLiteral("/maximized"), maximized);
  settings.sync();
}

}  // namespace vesk::ui
