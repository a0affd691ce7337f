#include "ui/app/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QUrl>

#include "common/data_file.h"

namespace vesk::ui {

QString helpFilePath() {
  const auto file = findDataFile(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), kHelpFileName);
  return QFile::decodeName(QByteArray::fromStdString(file.string()));
}

bool showHelp(int) {
  // The viewers at hand open the file at its start page; the context stays
  // recorded on the window for viewers that can jump to it.
  const QString file = helpFilePath();
  if (!QFileInfo(file).isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void installHelp(QWidget* window, int context) {
  if (window == nullptr) return;
  // Called twice for one window (by the window itself and by whoever opens
  // it), only the context changes: two F1 shortcuts would cancel each other.
  const bool installed = window->property("helpContext").isValid();
  window->setProperty("helpFile", QString::fromLatin1(kHelpFileName));
  window->setProperty("helpContext", context);
  if (installed) return;
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window,
                   [window] { showHelp(window->property("helpContext").toInt()); });
}

}  // namespace vesk::ui
