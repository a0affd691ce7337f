#include "ui/app/self_check.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <functional>

#include "catalogue/catalogue.h"
#include "platform/native_path.h"
#include "ui/app/main_window.h"
#include "ui/app/start_file_opening.h"
#include "ui/link/connection_dialog.h"
#include "ui/reports/report_window.h"

namespace vesk::ui {
namespace {

void settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Writes down every message box as it is shown and closes it, so that the
// check goes on and says what a user would have been told.
class MessageBoxWatch final : public QObject {
 public:
  explicit MessageBoxWatch(QStringList& log) : log_(log) { qApp->installEventFilter(this); }
  ~MessageBoxWatch() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        ++count;
        log_ << QStringLiteral("СООБЩЕНИЕ «%1»: %2").arg(box->windowTitle(), box->text());
        QPointer<QMessageBox> closing(box);
        QTimer::singleShot(0, box, [closing] {
          if (closing) closing->done(QMessageBox::Cancel);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QStringList& log_;
};

// Runs `open` (which shows a modal window and returns when it closes) and,
// while it runs, hands the first modal window that is not a message box to
// `inspect`, then closes it. Returns that window's title, empty when none
// opened within the wait.
QString openAndClose(const std::function<void()>& open,
                     const std::function<void(QDialog&)>& inspect = {}) {
  QString title;
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && qobject_cast<QMessageBox*>(dialog) == nullptr) {
      poll.stop();
      title = dialog->windowTitle();
      if (inspect) inspect(*dialog);
      dialog->reject();
    } else if (waited.elapsed() > 15000) {
      poll.stop();
    }
  });
  poll.start();
  open();
  poll.stop();
  return title;
}

QPushButton* buttonNamed(TForm1& window, const QString& caption) {
  for (QPushButton* button : window.findChildren<QPushButton*>())
    if (button->text() == caption) return button;
  return nullptr;
}

}  // namespace

void runSelfCheck(TForm1& window, const QString& reportFile) {
  QStringList log;
  bool failed = false;
  const auto fail = [&](const QString& what) {
    log << QStringLiteral("ОШИБКА: ") + what;
    failed = true;
  };
  MessageBoxWatch boxes(log);
  settle(300);
  // As the program started: with a file, what it opened.
  log << QStringLiteral("При запуске:");
  for (const QString& line : describeShown(window)) log << QStringLiteral("  ") + line;
  if (boxes.count != 0) fail(QStringLiteral("сообщение при запуске"));

  // "Загрузить конфигурацию": the connection dialog opens on demand and is
  // confirmed with the port it chose.
  log << QStringLiteral("Описание аппаратуры: ") + fromNativePath(window.catalogue().path());
  int before = boxes.count;
  QTimer confirm;
  confirm.setInterval(50);
  QObject::connect(&confirm, &QTimer::timeout, [&confirm] {
    if (auto* dialog = qobject_cast<TForm2*>(QApplication::activeModalWidget())) {
      confirm.stop();
      dialog->okStep();
    }
  });
  confirm.start();
  QElapsedTimer loading;
  loading.start();
  window.loadConfiguration();
  const qint64 loadMs = loading.elapsed();
  confirm.stop();
  int configured = 0;
  int unknown = 0;
  for (const TreeNode& node : window.model().tree) {
    if (node.data.kind == NodeKind::ConfiguredBlock) ++configured;
    if (node.data.kind == NodeKind::UnknownTypeBlock) ++unknown;
  }
  log << QStringLiteral(
             "Загрузить конфигурацию: соединение %1, блоков в конфигурации %2, "
             "неизвестных устройств %3, время %4 мс")
             .arg(window.link().Connected ? QStringLiteral("есть") : QStringLiteral("нет"))
             .arg(configured)
             .arg(unknown)
             .arg(loadMs);
  if (!window.link().Connected) fail(QStringLiteral("нет соединения с устройством"));
  if (configured == 0) fail(QStringLiteral("в дереве нет блоков конфигурации"));
  if (unknown != 0) fail(QStringLiteral("блоки попали в \"Неизвестные устройства\""));
  if (boxes.count != before) fail(QStringLiteral("сообщение при загрузке конфигурации"));
  // Once more on the open connection: the exchanges alone, without the
  // connection dialog and its port list.
  if (window.link().Connected) {
    before = boxes.count;
    loading.restart();
    window.loadConfiguration();
    log << QStringLiteral("Загрузить конфигурацию еще раз при соединении: время %1 мс")
               .arg(loading.elapsed());
    if (boxes.count != before)
      fail(QStringLiteral("сообщение при повторной загрузке конфигурации"));
  }

  // The windows that read files of their own at start.
  for (const QString& caption :
       {QStringLiteral("Настройка модулей"), QStringLiteral("Загрузка логики")}) {
    QPushButton* button = buttonNamed(window, caption);
    if (button == nullptr) {
      fail(QStringLiteral("нет кнопки \"%1\"").arg(caption));
      continue;
    }
    before = boxes.count;
    const QString opened = openAndClose([button] { button->click(); });
    log << QStringLiteral("%1: открыто окно «%2»").arg(caption, opened);
    if (opened.isEmpty()) fail(QStringLiteral("\"%1\" не открыл окно").arg(caption));
    if (boxes.count != before) fail(QStringLiteral("сообщение при открытии \"%1\"").arg(caption));
  }

  // "Адреса CAN": the report window opens and its template lays the report out.
  before = boxes.count;
  int reportPages = -1;
  const QString opened = openAndClose([&window] { window.toolAction(14)->trigger(); },
                                      [&reportPages, &log](QDialog& dialog) {
                                        auto* report = qobject_cast<TForm3*>(&dialog);
                                        if (report == nullptr) return;
                                        log << QStringLiteral("Шаблон отчета: ") +
                                                   fromNativePath(report->templatePath());
                                        if (const auto laidOut = report->prepareReport())
                                          reportPages = static_cast<int>(laidOut->pages.size());
                                      });
  log << QStringLiteral("Адреса CAN: открыто окно «%1», страниц отчета %2")
             .arg(opened)
             .arg(reportPages);
  if (opened.isEmpty()) fail(QStringLiteral("\"Адреса CAN\" не открыл окно"));
  if (reportPages <= 0) fail(QStringLiteral("отчет не построен"));
  if (boxes.count != before) fail(QStringLiteral("сообщение в \"Адреса CAN\""));

  log << (failed ? QStringLiteral("ИТОГ: есть ошибки") : QStringLiteral("ИТОГ: всё в порядке"));
  QFile out;
  if (reportFile == QStringLiteral("-")
          ? out.open(stdout, QIODevice::WriteOnly)
          : (out.setFileName(reportFile), out.open(QIODevice::WriteOnly)))
    out.write((log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  out.close();
  QCoreApplication::exit(failed ? 1 : 0);
}

}  // namespace vesk::ui
