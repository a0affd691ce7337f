/*
 * Prepares the application before its first window. It sets the Russian locale and installs Qt's
 * Russian translation, picks a font family that covers Cyrillic, and maps picture names to
 * resource paths. It also installs an application-wide event filter that gives accessible names to
 * group boxes and to the tool bar's overflow button as they are polished.
 */
#include "ui/app/application_setup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QToolButton>
#include <QTranslator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk::ui {

bool setUpRussian(QCoreApplication& application) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  // The application owns the translator, so the translator lives as long as it does; if both loads
  // fail, the translator is deleted here.
  auto* translator = new QTranslator(&application);
  // The translation in the resources is tried first and Qt's installed one second; "_" joins the
  // prefix and the locale into names such as qtbase_ru.
  if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QStringLiteral(":/translations")) &&
      !translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

namespace {

bool hasCyrillic(const QString& family) {
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

}  // namespace

QString setUpFont() {
  QFont font = QApplication::font();
#ifdef _WIN32
  // The message font is the one the system shows its own texts in;
  // Qt's default ("MS Shell Dlg 2") is an alias that may end on a face
  // without Cyrillic.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    const QString family = QString::fromWCharArray(metrics.lfMessageFont.lfFaceName);
    if (!family.isEmpty() && hasCyrillic(family)) font.setFamily(family);
  }
#endif
  // QFontInfo reports the family that was actually matched, so an alias that resolves to a face
  // without Cyrillic is caught here.
  if (!hasCyrillic(QFontInfo(font).family())) {
    for (const char* family :
         {"Segoe UI", "Tahoma", "DejaVu Sans", "Noto Sans", "Liberation Sans", "Arial"}) {
      const QString name = QString::fromLatin1(family);
      if (QFontDatabase::hasFamily(name) && hasCyrillic(name)) {
        font.setFamily(name);
        break;
      }
    }
  }
  QApplication::setFont(font);
  // Returns the matched family, which can still lack Cyrillic when no candidate is installed.
  return QFontInfo(font).family();
}

QString picturePath(const QString& name) {
#ifdef VESK_PICTURES_AS_PNG
  return QStringLiteral(":/icons/%1.png").arg(name);
#else
  return QStringLiteral(":/icons/%1.svg").arg(name);
#endif
}

namespace {

class GroupNamer final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Polish arrives before a widget is first shown; the filter always returns false, so every
    // event still reaches its widget.
    if (event->type() != QEvent::Polish) return false;
    if (auto* group = qobject_cast<QGroupBox*>(watched)) {
      if (group->accessibleName().isEmpty() && !group->title().isEmpty())
        group->setAccessibleName(QString(group->title()).remove(QLatin1Char('&')));
    } else if (auto* button = qobject_cast<QToolButton*>(watched)) {
      // The overflow button is recognised only by this object name.
      if (button->objectName() == QLatin1String("qt_toolbar_ext_button") &&
          button->accessibleName().isEmpty())
        button->setAccessibleName(QStringLiteral("Другие кнопки панели"));
    }
    return false;
  }
};

}  // namespace

void nameGroupsForScreenReaders(QCoreApplication& application) {
  application.installEventFilter(new GroupNamer(&application));
}

}  // namespace vesk::ui
