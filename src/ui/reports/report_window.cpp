/*
 * TForm3 builds the signal map report from its template each time a button is pressed, and then
 * previews it, prints it or writes it to a PDF file. prepareReport loads the template and lays out
 * the block table with the project info. It turns a template error into a message and an empty
 * result, so each button handler stops early when nothing comes back. preparePrinter gives the
 * preview and the print dialog the same full-page printer set to the report's page. The model and
 * project info are held by reference, so they must outlive the window.
 */
#include "ui/reports/report_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

#include "common/data_file.h"
#include "common/message_texts.h"
#include "platform/native_path.h"
#include "render/report_painter.h"
#include "reports/report_template.h"
#include "reports/signal_map_report.h"
#include "ui/app/help.h"

namespace vesk::ui {
namespace {

// A printer set to the report's paper with no margins of its own: the laid-out
// positions already hold the report's margins.
void preparePrinter(QPrinter& printer, const LaidOutReport& report) {
  printer.setFullPage(true);
  render::setReportPageLayout(report.page, printer);
  printer.setDocName(QStringLiteral("Отчет Сигналы MODBUS и CAN адреса"));
}

}  // namespace

// The template is looked up once, starting from the program's own folder; setTemplatePath or
// setTemplate replace it, and the next button press uses the replacement because each press
// reloads from template_.
TForm3::TForm3(const DeviceModel& model, const ProjectInfo& info, Messages& messages,
               QWidget* parent)
    : QDialog(parent),
      model_(model),
      info_(info),
      messages_(messages),
      template_(lookUpDataFile(toNativePath(QCoreApplication::applicationDirPath()),
                               kReportTemplateFileName)) {
  setWindowTitle(QStringLiteral("Отчет Сигналы MODBUS и CAN адреса"));
  installHelp(this, kHelpReport);
  resize(1055, 736);

  Button1 = new QPushButton(QStringLiteral("Показать отчет"), this);
  Button1->setObjectName(QStringLiteral("Button1"));

  Button2 = new QPushButton(QStringLiteral("Печать"), this);
  Button2->setObjectName(QStringLiteral("Button2"));

  Button3 = new QPushButton(QStringLiteral("Сохранить в PDF"), this);
  Button3->setObjectName(QStringLiteral("Button3"));

  // In a row at the top left, each 121 by 25 pixels as on the form, or as
  // wide and high as its caption needs.
  int left = 8;
  for (QPushButton* button : {Button1, Button2, Button3}) {
    button->setAccessibleName(button->text());
    // Without this, a button in a QDialog can become the default and be pressed by Enter.
    button->setAutoDefault(false);
    const QSize size = button->sizeHint().expandedTo(QSize(121, 25));
    button->setGeometry(left, 8, size.width(), size.height());
    // Example: three captions narrower than 121 pixels put the buttons at x = 8, 136 and 264 (8 +
    // 121 + 7 = 136).
    left += size.width() + 7;
  }
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
}

std::optional<LaidOutReport> TForm3::prepareReport() {
  // The template file is read again on every call, so edits to it show at the next press; only
  // ReportTemplateError is caught, and any other exception goes to the caller.
  try {
    const ReportTemplate report = loadReportTemplate(template_.path, template_.places);
    return layOutSignalMap(report, model_.blocks, info_);
  } catch (const ReportTemplateError& e) {
    messages_.error(e.what());
    return std::nullopt;
  }
}

bool TForm3::saveReportPdf(const LaidOutReport& report, const QString& file) {
  if (render::writeReportPdf(report, file)) return true;
  messages_.error(kFileNotWrittenText + file.toStdString());
  return false;
}

void TForm3::showPreview(const LaidOutReport& report) {
  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, report);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(windowTitle());
  connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
          [&report](QPrinter* target) { render::paintReport(report, *target); });
  preview.exec();
}

void TForm3::Button1Click() {
  if (const auto report = prepareReport()) showPreview(*report);
}

void TForm3::Button2Click() {
  const auto report = prepareReport();
  if (!report) return;
  // As the window always did: the preview first, the printer when it closes.
  showPreview(*report);
  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, *report);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // A cancelled print dialog gives no message; a failed paint gives one.
  if (!render::paintReport(*report, printer)) messages_.error(kReportNotPrintedText);
}

void TForm3::Button3Click() {
  const auto report = prepareReport();
  if (!report) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в PDF"),
                                                    folder + QStringLiteral("/Сигналы MODBUS.pdf"),
                                                    QStringLiteral("PDF (*.pdf)"));
  // An empty name means the save dialog was cancelled.
  if (file.isEmpty()) return;
  // saveReportPdf shows its own message when writing fails, so its result is not needed here.
  saveReportPdf(*report, file);
}

}  // namespace vesk::ui
