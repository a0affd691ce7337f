#pragma once
// TForm3 "Отчет Сигналы MODBUS и CAN адреса": the signal map report of the
// configuration the main window holds, shown, printed or saved as PDF.
#include <QDialog>
#include <filesystem>
#include <optional>

#include "catalogue/catalogue.h"
#include "common/data_file.h"
#include "common/messages.h"
#include "config/configuration_model.h"
#include "device/device_model.h"
#include "reports/report_layout.h"

class QPushButton;
class QPrinter;

namespace vesk::ui {

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  TForm3(const DeviceModel& model, const ProjectInfo& info, Messages& messages,
         QWidget* parent = nullptr);

  // The template: "MBrep.fr3" beside the program or in the installed data
  // folder, unless set otherwise. A missing template's message names the
  // places it was looked for.
  const std::filesystem::path& templatePath() const { return template_.path; }
  void setTemplatePath(std::filesystem::path path) { template_ = {std::move(path), true, {}}; }
  void setTemplate(DataFileLookup lookup) { template_ = std::move(lookup); }

  // The report of the block table as it is now, laid out by the template;
  // nothing (after the message) when the template is missing or broken.
  std::optional<LaidOutReport> prepareReport();

  // Writes the prepared report to a PDF file; a message when it cannot.
  bool saveReportPdf(const LaidOutReport& report, const QString& file);

  QPushButton* Button1 = nullptr;  // "Показать отчет"
  QPushButton* Button2 = nullptr;  // "Печать"
  QPushButton* Button3 = nullptr;  // "Сохранить в PDF"

 public slots:
  void Button1Click();
  void Button2Click();
  void Button3Click();

 private:
  // The modal preview of a prepared report; closes when the user closes it.
  void showPreview(const LaidOutReport& report);

  const DeviceModel& model_;
  const ProjectInfo& info_;
  Messages& messages_;
  DataFileLookup template_;
};

}  // namespace vesk::ui
