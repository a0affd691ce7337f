#include "ui/app/application_setup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QToolButton>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vesk::ui {

bool setUpRussian(QCoreApplication& application) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  auto* translator = new QTranslator(&application);
  if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

namespace {

class GroupNamer final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Polish) return false;
    if (auto* group = qobject_cast<QGroupBox*>(watched)) {
      if (group->accessibleName().isEmpty() && !group->title().isEmpty())
        group->setAccessibleName(QString(group->title()).remove(QLatin1Char('&')));
    } else if (auto* button = qobject_cast<QToolButton*>(watched)) {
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
