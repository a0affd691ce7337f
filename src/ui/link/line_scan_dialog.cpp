/*
 * Runs a search for units on an RS-485 line and lets the user pick one to connect to. The
 * constructor builds the port list, one row of check boxes each for speeds, parities and stop
 * bits, the address range, a progress bar, a status line, the table of found units and the
 * buttons. startScan turns the controls into a ScanPlan through plan(), points the shared link at
 * the chosen port, and runs runLineScan on this thread until it ends, with listener callbacks that
 * move the bar and add table rows as units answer. scanning_ decides which buttons work and stops
 * chooseRow, close and reject from acting during a scan; stopping goes only through cancel_.
 * Choosing a row stores chosen_ from found_ and accepts the dialog.
 */
#include "ui/link/line_scan_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "link/port_list.h"
#include "platform/port_list.h"
#include "ui/app/help.h"
#include "ui/link/connection_dialog.h"

namespace vesk::ui {

namespace {

// The caption is the rate that speedOfIndex gives for the index, followed by the unit "бит/с".
QString speedCaption(std::int32_t index) {
  return QStringLiteral("%1 бит/с").arg(speedOfIndex(index));
}

// A titled row of check boxes, the first `ticked` of them ticked.
QGroupBox* checkRow(const QString& title, const QStringList& captions, QCheckBox** boxes,
                    int ticked, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* row = new QHBoxLayout(group);
  // boxes must have room for one pointer per caption, since each slot is filled in order.
  for (int i = 0; i < captions.size(); ++i) {
    boxes[i] = new QCheckBox(captions[i], group);
    // With ticked = 1 and the three parity captions, only "Нет" starts ticked; the speed row
    // passes 4 and so ticks its first four.
    boxes[i]->setChecked(i < ticked);
    // The group title is repeated in each box's accessible name, for example "Четность: Нет",
    // because a screen reader would otherwise hear only the caption.
    boxes[i]->setAccessibleName(title + QStringLiteral(": ") + captions[i]);
    row->addWidget(boxes[i]);
  }
  row->addStretch();
  return group;
}

}  // namespace

LineScanDialog::LineScanDialog(TSprintM& link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      link_(link) {
  setObjectName(QStringLiteral("LineScanDialog"));
  setWindowTitle(QStringLiteral("Поиск устройств на линии RS-485"));
  installHelp(this, kHelpLineScan);
  setSizeGripEnabled(true);

  ports_ = new PortComboBox(this);
  ports_->setObjectName(QStringLiteral("ScanPort"));
  ports_->setAccessibleName(QStringLiteral("COM порт"));
  ports_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* portLabel = new QLabel(QStringLiteral("COM порт"), this);
  portLabel->setBuddy(ports_);
  // Refreshing the list would lose the user's choice, so the current text is read before clear()
  // and found again afterwards. If that port is gone, the list's own selected index is used
  // instead.
  const auto fillPorts = [this] {
    const QString chosen = ports_->currentText();
    ports_->clear();
    const PortList list = listPorts(/*automaticChoice=*/false);
    for (const std::string& item : list.items) ports_->addItem(QString::fromStdString(item));
    const int again = ports_->findText(chosen);
    ports_->setCurrentIndex(again >= 0 ? again : list.selected);
  };
  fillPorts();
  // When the link is already connected, its port is preselected over the list's default, provided
  // that port is still listed.
  if (link_.Connected) {
    const int current = ports_->findText(QString::fromStdString(link_.PortName));
    if (current >= 0) ports_->setCurrentIndex(current);
  }
  // The list is rebuilt each time it is about to drop down, so ports plugged in after the dialog
  // opened still appear.
  connect(ports_, &PortComboBox::aboutToDropDown, this, fillPorts);

  QStringList speedCaptions;
  for (std::size_t i = 0; i < scanSpeeds().size(); ++i)
    speedCaptions << speedCaption(static_cast<std::int32_t>(i));
  auto* speedGroup = checkRow(QStringLiteral("Скорость"), speedCaptions, speeds_, 4, this);
  auto* parityGroup = checkRow(
      QStringLiteral("Четность"),
      {QStringLiteral("Нет"), QStringLiteral("Чет"), QStringLiteral("Нечет")}, parities_, 1, this);
  auto* stopGroup =
      checkRow(QStringLiteral("Стоповые биты"), {QStringLiteral("1 бит"), QStringLiteral("2 бита")},
               stopBits_, 1, this);

  auto* addressGroup = new QGroupBox(QStringLiteral("Адреса MODBUS"), this);
  first_ = new QSpinBox(addressGroup);
  first_->setObjectName(QStringLiteral("FirstAddress"));
  first_->setRange(kLowestModbusAddress, kHighestModbusAddress);
  first_->setValue(kLowestModbusAddress);
  first_->setAccessibleName(QStringLiteral("Адрес с"));
  last_ = new QSpinBox(addressGroup);
  last_->setObjectName(QStringLiteral("LastAddress"));
  last_->setRange(kLowestModbusAddress, kHighestModbusAddress);
  last_->setValue(kHighestModbusAddress);
  last_->setAccessibleName(QStringLiteral("Адрес по"));
  // A digit's room more than the style's hint, which leaves "247" touching
  // the arrows in some styles.
  for (QSpinBox* address : {first_, last_})
    address->setMinimumWidth(address->sizeHint().width() +
                             address->fontMetrics().horizontalAdvance(QLatin1Char('8')));
  auto* addressRow = new QHBoxLayout(addressGroup);
  addressRow->addWidget(new QLabel(QStringLiteral("с"), addressGroup));
  addressRow->addWidget(first_);
  addressRow->addWidget(new QLabel(QStringLiteral("по"), addressGroup));
  addressRow->addWidget(last_);
  addressRow->addStretch();

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ScanProgress"));
  progress_->setAccessibleName(QStringLiteral("Ход поиска"));
  progress_->setValue(0);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("ScanStatus"));
  status_->setAccessibleName(QStringLiteral("Состояние поиска"));
  status_->setWordWrap(true);

  units_ = new QTableWidget(0, 5, this);
  units_->setObjectName(QStringLiteral("FoundUnits"));
  units_->setAccessibleName(QStringLiteral("Найденные устройства"));
  units_->setHorizontalHeaderLabels({QStringLiteral("Адрес"), QStringLiteral("Скорость"),
                                     QStringLiteral("Четность"), QStringLiteral("Стоповые биты"),
                                     QStringLiteral("Пароль")});
  units_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  units_->setSelectionBehavior(QAbstractItemView::SelectRows);
  units_->setSelectionMode(QAbstractItemView::SingleSelection);
  units_->verticalHeader()->hide();
  units_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  units_->horizontalHeader()->setStretchLastSection(true);
  // Leaves room for about eight rows of text, so found units show without scrolling at first.
  units_->setMinimumHeight(units_->fontMetrics().height() * 8);
  // A double click picks the unit under the cursor; the column is ignored.
  connect(units_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseRow(row); });
  // The connect button depends on the current row, so its state is recomputed whenever the
  // selection changes.
  connect(units_, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });

  start_ = new QPushButton(QStringLiteral("Начать поиск"), this);
  start_->setObjectName(QStringLiteral("StartScan"));
  start_->setDefault(true);
  stop_ = new QPushButton(QStringLiteral("Прервать"), this);
  stop_->setObjectName(QStringLiteral("StopScan"));
  connect_ = new QPushButton(QStringLiteral("Подключиться"), this);
  connect_->setObjectName(QStringLiteral("ConnectUnit"));
  close_ = new QPushButton(QStringLiteral("Закрыть"), this);
  close_->setObjectName(QStringLiteral("CloseScan"));
  connect(start_, &QPushButton::clicked, this, [this] { startScan(); });
  // This only sets the request. The scan notices it while probing and returns, and startScan then
  // restores the port and writes the summary.
  connect(stop_, &QPushButton::clicked, this, [this] { cancel_.request(); });
  connect(connect_, &QPushButton::clicked, this, [this] { chooseRow(units_->currentRow()); });
  // Goes through the overridden reject, which during a scan asks for cancellation instead of
  // closing.
  connect(close_, &QPushButton::clicked, this, &LineScanDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_);
  buttons->addWidget(stop_);
  buttons->addStretch();
  buttons->addWidget(connect_);
  buttons->addWidget(close_);

  auto* portRow = new QHBoxLayout;
  portRow->addWidget(portLabel);
  portRow->addWidget(ports_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(portRow);
  layout->addWidget(speedGroup);
  layout->addWidget(parityGroup);
  layout->addWidget(stopGroup);
  layout->addWidget(addressGroup);
  layout->addWidget(progress_);
  layout->addWidget(status_);
  layout->addWidget(units_, 1);
  layout->addLayout(buttons);
  // Gives the idle state: start, close and the port list enabled, stop and connect disabled.
  updateButtons();
}

// Collects the indices of the ticked boxes in each group. The loop bounds 4, 3 and 2 are the sizes
// of the three arrays.
ScanPlan LineScanDialog::plan() const {
  std::vector<std::int32_t> speeds, parities, stops;
  for (int i = 0; i < 4; ++i)
    if (speeds_[i]->isChecked()) speeds.push_back(i);
  for (int i = 0; i < 3; ++i)
    if (parities_[i]->isChecked()) parities.push_back(i);
  for (int i = 0; i < 2; ++i)
    if (stopBits_[i]->isChecked()) stops.push_back(i);
  // A reversed range is normalised: with first 10 and last 3, the plan covers addresses 3 to 10.
  const int first = std::min(first_->value(), last_->value());
  const int last = std::max(first_->value(), last_->value());
  return makeScanPlan(speeds, parities, stops, first, last);
}

ScanEnd LineScanDialog::startScan() {
  // A scan already running returns Busy at once, whether the call comes from the button or from a
  // caller.
  if (scanning_) return ScanEnd::Busy;
  const ScanPlan scanPlan = plan();
  const QString port = ports_->currentText();
  // If no port is chosen, the placeholder item is current, or any group has nothing ticked, the
  // scan is skipped and Finished is returned with a hint in the status line.
  if (scanPlan.settings.empty() || port.isEmpty() || port == QString::fromUtf8(kChoosePortItem)) {
    status_->setText(
        QStringLiteral("Выберите порт и хотя бы одну скорость, четность и число "
                       "стоповых бит"));
    return ScanEnd::Finished;
  }
  // A link held busy by another operation is refused before any state changes.
  if (link_.Busy != 0) {
    status_->setText(QStringLiteral("Устройство занято другой операцией"));
    return ScanEnd::Busy;
  }
  // found_ and the table are emptied together, so rows of an earlier scan cannot be chosen
  // afterwards.
  found_.clear();
  units_->setRowCount(0);
  cancel_.clear();
  scanning_ = true;
  updateButtons();
  // The bar's maximum is the plan's step count, and the probing callback sets the current step as
  // the value.
  progress_->setRange(0, static_cast<int>(scanPlan.steps()));
  progress_->setValue(0);
  // The link is pointed at the dialog's port for the scan only; its own port name is put back
  // straight after runLineScan returns, whatever the outcome.
  const std::string savedPort = link_.PortName;
  link_.PortName = port.toStdString();

  ScanListener listener;
  // scanPlan is captured by reference, which holds because runLineScan has returned before
  // scanPlan leaves scope. A stopBitsIndex of 1 is shown as 2 stop bits and any other index as 1.
  listener.probing = [this, &scanPlan](std::size_t step, const LineChoice& line, int address) {
    progress_->setValue(static_cast<int>(step));
    status_->setText(QStringLiteral("%1, четность %2, стоповых бит %3: адрес %4 (%5..%6)")
                         .arg(speedCaption(line.baudIndex))
                         .arg(QString::fromUtf8(parityName(line.parityIndex)))
                         .arg(line.stopBitsIndex == 1 ? 2 : 1)
                         .arg(address)
                         .arg(scanPlan.firstAddress)
                         .arg(scanPlan.lastAddress));
  };
  // Each answering unit gets a new row at the bottom. The first row is selected so that the
  // connect button has a row once the scan is over.
  listener.found = [this](const FoundUnit& unit) {
    const int row = units_->rowCount();
    units_->insertRow(row);
    const QStringList cells{
        QString::number(unit.address), speedCaption(unit.line.baudIndex),
        QString::fromUtf8(parityName(unit.line.parityIndex)),
        QString::number(unit.line.stopBitsIndex == 1 ? 2 : 1),
        unit.passwordRequired ? QStringLiteral("пароль") : QStringLiteral("без пароля")};
    for (int column = 0; column < cells.size(); ++column)
      units_->setItem(row, column, new QTableWidgetItem(cells[column]));
    if (row == 0) units_->selectRow(0);
  };
  // Blocks until the scan ends, is cancelled or fails to open the port; found_ is filled by
  // runLineScan itself.
  const ScanEnd end = runLineScan(link_, scanPlan, listener, &cancel_, found_);
  link_.PortName = savedPort;
  scanning_ = false;
  // A finished scan fills the bar; a cancelled or failed one leaves it at the last step probed.
  progress_->setValue(end == ScanEnd::Finished ? progress_->maximum() : progress_->value());
  QString summary = QString::fromStdString(foundCountLine(found_.size()));
  // A cancelled scan keeps the found count with a prefix; a port that failed to open replaces the
  // count with the link's open error text.
  if (end == ScanEnd::Cancelled) summary = QStringLiteral("Поиск прерван. ") + summary;
  if (end == ScanEnd::PortFailed)
    summary = QStringLiteral("Порт не открывается: ") +
              QString::fromStdString(link_.lastPortOpenErrorText());
  status_->setText(summary);
  // Records the port this scan used, as the text returned by portText().
  portText_ = port.toStdString();
  updateButtons();
  return end;
}

void LineScanDialog::chooseRow(int row) {
  // Ignores calls during a scan and rows outside found_, including the -1 that currentRow gives
  // when nothing is selected.
  if (scanning_ || row < 0 || static_cast<std::size_t>(row) >= found_.size()) return;
  chosen_ = found_[static_cast<std::size_t>(row)];
  accept();
}

// Everything except stop is disabled while scanning. Connect also needs a current row.
void LineScanDialog::updateButtons() {
  start_->setEnabled(!scanning_);
  stop_->setEnabled(scanning_);
  connect_->setEnabled(!scanning_ && units_->currentRow() >= 0);
  close_->setEnabled(!scanning_);
  ports_->setEnabled(!scanning_);
}

void LineScanDialog::closeEvent(QCloseEvent* event) {
  // The scan holds the link; it stops at the next address, then closes.
  if (scanning_) {
    cancel_.request();
    event->ignore();
    return;
  }
  // Not scanning: the window closes as usual.
  QDialog::closeEvent(event);
}

void LineScanDialog::reject() {
  // Escape and the close button land here; during a scan they only request cancellation and the
  // dialog stays open.
  if (scanning_) {
    cancel_.request();
    return;
  }
  QDialog::reject();
}

}  // namespace vesk::ui
