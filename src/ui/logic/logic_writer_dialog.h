#pragma once
// TForm5 "Запись логики": module logic from a logic transfer file written
// over CAN through the control unit, with read-back. Parsing and the write
// are core's (logic/logic_transfer.h); the dialog lists the records, shows
// the two progress bars and forwards the write.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "common/messages.h"
#include "link/link.h"
#include "logic/logic_transfer.h"

class QButtonGroup;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vesk::ui {

class LogicProgressBar;

class TForm5 : public QDialog {
  Q_OBJECT
 public:
  TForm5(TSprintM& link, Messages& messages, QWidget* parent = nullptr);
  ~TForm5() override;

  // Asked for a connection when a write finds the link disconnected (the
  // connection settings dialog with this link); true when it connected.
  // Without one, a write on a disconnected link does nothing.
  using Connector = std::function<bool(TSprintM&)>;
  void setConnector(Connector connector) { connector_ = std::move(connector); }

  // The open dialog of "Загрузить из файла"; nothing on cancel. By default
  // the platform's file dialog.
  using FilePicker = std::function<std::optional<std::filesystem::path>()>;
  void setFilePicker(FilePicker picker) { pickFile_ = std::move(picker); }

  const LogicTransferFile& transferFile() const { return *file_; }

 private:
  void Button1Click();  // "Загрузить из файла"
  void Button2Click();  // "Записать логику", and double-click on the list
  void setControlsEnabled(bool enabled);

  TSprintM& link_;
  Messages& messages_;
  Connector connector_;
  FilePicker pickFile_;
  // The records live as long as the dialog; loading another file does not
  // clear their data areas.
  std::unique_ptr<LogicTransferFile> file_;
  bool writing_ = false;

  QListWidget* ListBox1 = nullptr;
  QProgressBar* writeBar_ = nullptr;
  QProgressBar* readBar_ = nullptr;
  std::unique_ptr<LogicProgressBar> writeProgress_;
  std::unique_ptr<LogicProgressBar> readProgress_;
  QButtonGroup* RadioGroup1 = nullptr;
  QPushButton* loadButton_ = nullptr;
  QPushButton* writeButton_ = nullptr;
};

}  // namespace vesk::ui
