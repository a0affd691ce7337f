#pragma once
// "Поиск устройств на линии RS-485": the port, the line settings and the
// addresses to try, a progress bar and "Прервать" while the scan runs, and
// the units found as they answer. Choosing a unit ("Подключиться" or a
// double click) closes the dialog accepted; the caller then fills the
// connection dialog with it and connects. The scan itself is core's
// runLineScan over the one link, which it holds busy meanwhile.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "link/cancel_request.h"
#include "link/line_scan.h"
#include "link/link.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vesk::ui {

class PortComboBox;

class LineScanDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LineScanDialog(TSprintM& link, QWidget* parent = nullptr);

  // The plan the controls describe (no settings when none is ticked).
  ScanPlan plan() const;
  // Runs the scan (the "Начать поиск" button); returns when it ends.
  ScanEnd startScan();
  bool scanning() const { return scanning_; }
  // The unit chosen, and the port list item it was found on.
  std::optional<FoundUnit> chosen() const { return chosen_; }
  std::string portText() const { return portText_; }
  const std::vector<FoundUnit>& found() const { return found_; }

  // The controls, for the window tests.
  PortComboBox* portBox() const { return ports_; }
  QCheckBox* speedBox(int index) const { return speeds_[index]; }
  QCheckBox* parityBox(int index) const { return parities_[index]; }
  QCheckBox* stopBitsBox(int index) const { return stopBits_[index]; }
  QSpinBox* firstAddressBox() const { return first_; }
  QSpinBox* lastAddressBox() const { return last_; }
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* startButton() const { return start_; }
  QPushButton* stopButton() const { return stop_; }
  QPushButton* connectButton() const { return connect_; }
  QTableWidget* unitTable() const { return units_; }
  QLabel* statusLabel() const { return status_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void chooseRow(int row);
  void updateButtons();

  TSprintM& link_;
  CancelRequest cancel_;
  bool scanning_ = false;
  std::vector<FoundUnit> found_;
  std::optional<FoundUnit> chosen_;
  std::string portText_;
  PortComboBox* ports_;
  QCheckBox* speeds_[4];
  QCheckBox* parities_[3];
  QCheckBox* stopBits_[2];
  QSpinBox* first_;
  QSpinBox* last_;
  QProgressBar* progress_;
  QLabel* status_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* connect_;
  QPushButton* close_;
  QTableWidget* units_;
};

}  // namespace vesk::ui
