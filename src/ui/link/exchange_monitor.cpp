/*
 * Shows the link's trace live. While the dialog is shown, the link writes into the dialog's own
 * TraceLog through link_.Trace, and a 200 ms timer calls refreshNow. refreshNow hands what
 * log_.takeDropped() returns to TraceTableModel::refresh, which either appends the new rows to the
 * view or resets it. The model reads rows straight from the log but reports only shown_ rows, so
 * rows the log gained since the last refresh stay invisible until the next one. Hiding or
 * destroying the dialog clears link_.Trace if it still points at this log.
 */
#include "ui/link/exchange_monitor.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/message_texts.h"
#include "ui/app/column_fit.h"
#include "ui/app/help.h"

namespace vesk::ui {

int TraceTableModel::rowCount(const QModelIndex& parent) const {
  // Reports shown_, not the log's size: the view sees only the rows announced through refresh.
  return parent.isValid() ? 0 : shown_;
}

int TraceTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TraceTableModel::data(const QModelIndex& index, int role) const {
  // Checked against the log itself, which may have shrunk (after a clear) before refresh told the
  // view.
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= log_.size()) return {};
  const TraceRow& row = log_.row(static_cast<std::size_t>(index.row()));
  // The bytes are cut to their column: the hint holds them whole.
  if (role == Qt::ToolTipRole && index.column() == Bytes && !row.bytes.empty())
    return QString::fromStdString(hexBytes(row.bytes));
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Time:
      return QString::number(row.ms);
    case Direction:
      return QString::fromLatin1(directionMark(row.direction));
    case Bytes:
      return QString::fromStdString(hexBytes(row.bytes));
    case Command:
      return QString::fromStdString(row.command);
    case Result:
      return QString::fromStdString(row.result);
    default:
      return {};
  }
}

QVariant TraceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Time:
      return QStringLiteral("Время, мс");
    case Direction:
      return QStringLiteral("Направление");
    case Bytes:
      return QStringLiteral("Байты");
    case Command:
      return QStringLiteral("Команда");
    case Result:
      return QStringLiteral("Результат");
    default:
      return {};
  }
}

void TraceTableModel::refresh(std::size_t dropped) {
  const int now = static_cast<int>(log_.size());
  // Dropped or removed rows shift every row index, so the view is reset. Otherwise only the
  // appended rows are announced: with shown_ 10 and now 14, rows 10 to 13 are inserted.
  if (dropped > 0 || now < shown_) {
    beginResetModel();
    shown_ = now;
    endResetModel();
    return;
  }
  // Nothing new: no signal, so the view does not repaint.
  if (now == shown_) return;
  beginInsertRows({}, shown_, now - 1);
  shown_ = now;
  endInsertRows();
}

ExchangeMonitor::ExchangeMonitor(TSprintM& link, Messages& messages, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      link_(link),
      messages_(messages) {
  setObjectName(QStringLiteral("ExchangeMonitor"));
  setWindowTitle(QStringLiteral("Монитор обмена"));
  installHelp(this, kHelpExchangeMonitor);
  setSizeGripEnabled(true);

  model_ = new TraceTableModel(log_, this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("TraceTable"));
  table_->setAccessibleName(QStringLiteral("Кадры обмена"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  // The bytes take the room left, however little: cut, never pushing the
  // result out of view.
  table_->horizontalHeader()->setSectionResizeMode(TraceTableModel::Bytes, QHeaderView::Stretch);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
  // Time, direction, a command with its target and the longest result keep
  // their room; the bytes take what is left. The titles take what the
  // header's font needs.
  const QFontMetrics metrics = table_->fontMetrics();
  // Twice the style's focus frame margin plus 8 pixels of padding, added to every measured text
  // width.
  const int cellMargins = 2 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
  const auto cell = [&](const QString& text) {
    return metrics.horizontalAdvance(text) + cellMargins;
  };
  // The widths follow the column order Time, Direction, Command, Result. Each one is the font's
  // advance of a fixed text plus cellMargins. Bytes gets none because it stretches.
  widenColumnsToTitles(*table_,
                       {cell(QStringLiteral("000000000")), cell(QStringLiteral("<<")),
                        cell(QStringLiteral("ReadConfigImage: блок управления, адрес 0x0000")),
                        cell(QString::fromStdString(failureText(TraceFailure::Discarded, 0)))});

  bytesLine_ = new QLabel(this);
  bytesLine_->setObjectName(QStringLiteral("ChosenBytes"));
  bytesLine_->setAccessibleName(QStringLiteral("Байты выбранной строки"));
  bytesLine_->setWordWrap(true);
  bytesLine_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Keeps the line under the table in step with the current row, whether it moves by mouse or by
  // keyboard.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { showChosenBytes(current.row()); });

  pause_ = new QPushButton(QStringLiteral("Пауза"), this);
  pause_->setObjectName(QStringLiteral("PauseTrace"));
  pause_->setCheckable(true);
  clear_ = new QPushButton(QStringLiteral("Очистить"), this);
  clear_->setObjectName(QStringLiteral("ClearTrace"));
  save_ = new QPushButton(QStringLiteral("Сохранить…"), this);
  save_->setObjectName(QStringLiteral("SaveTrace"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("CloseMonitor"));
  // Pausing only stops the log keeping events; the timer still refreshes the view.
  connect(pause_, &QPushButton::toggled, this, [this](bool on) { log_.setPaused(on); });
  connect(clear_, &QPushButton::clicked, this, [this] {
    log_.clear();
    // Refreshes at once, so the view drops the old rows now instead of up to 200 ms later.
    refreshNow();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить обмен"), QString(),
                                     QStringLiteral("Трасса обмена (*.txt);;Все файлы (*)"));
    // An empty name means the file dialog was cancelled.
    if (!file.isEmpty()) saveTo(file);
  });
  // Closing hides the dialog, so hideEvent detaches the trace and stops the timer.
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(pause_);
  buttons->addWidget(clear_);
  buttons->addWidget(save_);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(bytesLine_);
  layout->addLayout(buttons);

  // Rows reach the view in batches: a read of thousands of frames would
  // otherwise repaint for every one.
  refresh_ = new QTimer(this);
  // At most five view updates a second, however fast frames arrive.
  refresh_->setInterval(200);
  connect(refresh_, &QTimer::timeout, this, [this] { refreshNow(); });
  // Computed first without a limit and bounded only when the dialog knows its screen.
  QSize wanted = exchangeMonitorSize(metrics, QSize());
  if (const QScreen* screen = this->screen())
    wanted = exchangeMonitorSize(metrics, screen->availableGeometry().size());
  resize(wanted);
}

QSize exchangeMonitorSize(const QFontMetrics& metrics, const QSize& available) {
  // 200 digit widths by 30 lines. With an 8 px digit and 16 px lines, that is 1600 by 480. If 1366
  // by 728 is available, the bound is 1229 by 655, giving 1229 by 480.
  const QSize wanted(metrics.horizontalAdvance(QLatin1Char('0')) * 200, metrics.height() * 30);
  return available.isEmpty() ? wanted : wanted.boundedTo(available * 9 / 10);
}

void ExchangeMonitor::showChosenBytes(int row) {
  // Row is -1 when there is no current row; the line is then emptied.
  if (row < 0 || static_cast<std::size_t>(row) >= log_.size()) {
    bytesLine_->clear();
    return;
  }
  bytesLine_->setText(
      QString::fromStdString(hexBytes(log_.row(static_cast<std::size_t>(row)).bytes)));
}

ExchangeMonitor::~ExchangeMonitor() { detach(); }

void ExchangeMonitor::detach() {
  // Cleared only if it still points at this log, so a pointer set elsewhere is left alone.
  if (link_.Trace == &log_) link_.Trace = nullptr;
}

void ExchangeMonitor::refreshNow() {
  // Checked before the refresh: the view follows new rows only when it was already at the bottom.
  // A view scrolled up keeps its place.
  const bool atEnd = table_->verticalScrollBar() == nullptr ||
                     table_->verticalScrollBar()->value() == table_->verticalScrollBar()->maximum();
  model_->refresh(log_.takeDropped());
  if (atEnd) table_->scrollToBottom();
  // Dropped or cleared rows move the chosen one: the line follows the view.
  showChosenBytes(table_->currentIndex().row());
}

void ExchangeMonitor::showEvent(QShowEvent* event) {
  // The link traces into this log only from here until hideEvent.
  link_.Trace = &log_;
  refresh_->start();
  QDialog::showEvent(event);
}

void ExchangeMonitor::hideEvent(QHideEvent* event) {
  detach();
  // No refreshes while hidden.
  refresh_->stop();
  QDialog::hideEvent(event);
}

bool ExchangeMonitor::saveTo(const QString& file) {
  QFile out(file);
  const std::string text = log_.traceText();
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size())) {
    messages_.show("Ошибка", kFileNotSavedText + file.toStdString(),
                   MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace vesk::ui
