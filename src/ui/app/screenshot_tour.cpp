#include "ui/app/screenshot_tour.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include "ui/app/about_box.h"
#include "ui/app/help.h"
#include "ui/app/main_window.h"
#include "ui/app/text_fit.h"
#include "ui/config/configuration_editor_window.h"
#include "ui/device/date_time_editor.h"
#include "ui/device/device_view.h"
#include "ui/help/help_window.h"
#include "ui/journals/event_diagram_window.h"
#include "ui/journals/journals_page.h"
#include "ui/link/connection_dialog.h"
#include "ui/link/exchange_monitor.h"
#include "ui/modules/module_setup_dialog.h"

namespace vesk::ui {

namespace {

void settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The text-fit walk's findings over the tour, when it was asked for.
struct TextFitWalk {
  bool on = false;
  int windows = 0;
  std::vector<CutText> cuts;
};
TextFitWalk& textFitWalk() {
  static TextFitWalk walk;
  return walk;
}

// `ours` is false for Qt's own dialogs, which the walk leaves alone.
void save(QWidget& widget, const QDir& folder, const QString& name, bool ours = true) {
  settle(150);
  widget.grab().save(folder.filePath(name + QStringLiteral(".png")));
  if (TextFitWalk& walk = textFitWalk(); walk.on && ours) {
    ++walk.windows;
    for (CutText& cut : cutTexts(widget)) walk.cuts.push_back(std::move(cut));
  }
}

}  // namespace

void runScreenshotTour(TForm1& window, const QString& folderName) {
  QDir folder(folderName);
  folder.mkpath(QStringLiteral("."));
  const QString textFitReport = qEnvironmentVariable(kTextFitReportVariable);
  textFitWalk().on = !textFitReport.isEmpty();
  settle(300);

  // The connection button opens the dialog; it is grabbed as the user
  // first sees it, then its OK is pressed.
  QTimer::singleShot(300, &window, [&folder] {
    if (auto* dialog = qobject_cast<TForm2*>(QApplication::activeModalWidget())) {
      save(*dialog, folder, QStringLiteral("connection-dialog"));
      dialog->okStep();
    }
  });
  window.connectionButton();
  window.loadConfiguration();
  window.watchdogTick();
  // A light-sensor block shows its parameters read from the device.
  const auto& tree = window.model().tree;
  const auto firstOf = [&tree](NodeKind kind) {
    for (std::size_t i = 0; i < tree.size(); ++i)
      if (tree[i].data.kind == kind) return static_cast<int>(i);
    return -1;
  };
  window.deviceView()->selectNode(firstOf(NodeKind::ConfiguredBlock));
  save(window, folder, QStringLiteral("device-page"));
  // One of its light sensors: the signal's own rows, its node open in the tree.
  if (const int sensor = firstOf(NodeKind::InputSignal); sensor >= 0) {
    if (auto* view = window.deviceView()->findChild<QTreeView*>(QStringLiteral("TreeView1"))) {
      const QModelIndex found =
          view->model()
              ->match(view->model()->index(0, 0), Qt::DisplayRole,
                      QString::fromStdString(tree[static_cast<std::size_t>(sensor)].text), 1,
                      Qt::MatchExactly | Qt::MatchRecursive)
              .value(0);
      if (found.isValid()) {
        view->scrollTo(found);
        view->setCurrentIndex(found);
      }
    }
    window.deviceView()->selectNode(sensor);
    save(window, folder, QStringLiteral("signal-parameters"));
  }

  window.toolAction(7)->trigger();
  window.pages()->setCurrentWidget(window.journalsPage());
  save(window, folder, QStringLiteral("journals-page"));
  window.toolAction(10)->trigger();
  window.pages()->setCurrentWidget(window.journalsPage());
  save(window, folder, QStringLiteral("fault-journal"));
  // The event journal as a time diagram, on its first protection operation.
  window.journalsPage()->showEventDiagram();
  if (EventDiagramWindow* diagram = window.journalsPage()->eventDiagram()) {
    diagram->firstOperation();
    save(*diagram, folder, QStringLiteral("event-diagram"));
    diagram->close();
  }
  window.pages()->setCurrentIndex(0);

  if (window.link().Connected) {
    // The exchange monitor lists the clock dialog's reads as they go.
    window.showExchangeMonitor();
    TDateTimeEditor clock(window.link(), window.messages(), &window);
    clock.show();
    settle(1200);
    save(clock, folder, QStringLiteral("clock-dialog"));
    if (ExchangeMonitor* monitor = window.exchangeMonitor()) {
      save(*monitor, folder, QStringLiteral("exchange-monitor"));
      monitor->hide();
    }
  }
  // The line scan as it opens, left with its close button.
  QTimer::singleShot(500, &window, [&folder] {
    if (auto* scan = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      save(*scan, folder, QStringLiteral("line-scan"));
      scan->reject();
    }
  });
  window.showLineScan();
  // The configuration editor over what was loaded, left with "Отмена".
  QTimer::singleShot(500, &window, [&folder] {
    if (auto* editor = qobject_cast<TZUNDAImt*>(QApplication::activeModalWidget())) {
      save(*editor, folder, QStringLiteral("configuration-editor"));
      editor->reject();
    }
  });
  window.editConfigurationCommand();
  // The module setup as a new user first sees it: per-user temp folder,
  // the removable-media folder as device files path.
  QTimer::singleShot(500, &window, [&folder] {
    if (auto* setup = qobject_cast<TAddUnitConf*>(QApplication::activeModalWidget())) {
      save(*setup, folder, QStringLiteral("module-setup"));
      setup->reject();
    }
  });
  window.showModuleSetup();
  // The guide on the page F1 opens in the main window.
  if (showHelp(kHelpMainWindow)) {
    save(*HelpWindow::instance(), folder, QStringLiteral("help-window"));
  }
  HelpWindow::instance()->hide();
  // The logic writer and the report of "Адреса CAN", each as it opens.
  QTimer::singleShot(500, &window, [&folder] {
    if (auto* writer = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      save(*writer, folder, QStringLiteral("logic-writer"));
      writer->reject();
    }
  });
  window.showLogicWriter();
  QTimer::singleShot(1000, &window, [&folder] {
    auto* report = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (report == nullptr) return;
    save(*report, folder, QStringLiteral("report"));
    // "Показать отчет": the laid-out report in the preview.
    if (auto* show = report->findChild<QPushButton*>(QStringLiteral("Button1"))) {
      QTimer::singleShot(1500, report, [&folder] {
        if (auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          save(*preview, folder, QStringLiteral("report-preview"), /*ours=*/false);
          preview->reject();
        }
      });
      show->click();
    }
    report->reject();
  });
  window.showReport();
  {
    TAboutBox about(&window);
    about.show();
    save(about, folder, QStringLiteral("about"));
  }
  if (!textFitWalk().on) {
    QCoreApplication::exit(0);
    return;
  }
  // One line per cut text; the last line counts the windows walked.
  const TextFitWalk& walk = textFitWalk();
  QFile report(textFitReport);
  if (report.open(QIODevice::WriteOnly)) {
    report.write(QByteArray::fromStdString(describe(walk.cuts)));
    report.write(QStringLiteral("окон %1, обрезанных текстов %2\n")
                     .arg(walk.windows)
                     .arg(walk.cuts.size())
                     .toUtf8());
  }
  QCoreApplication::exit(walk.cuts.empty() && report.error() == QFile::NoError ? 0 : 1);
}

}  // namespace vesk::ui
