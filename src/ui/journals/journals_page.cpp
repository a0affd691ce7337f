/*
 * Hosts the event and fault sub-pages in tabs and owns both journals, their statistics and the
 * diagram window. Each command (read from the device, open or save a file, export CSV) first
 * checks the running_ flag, and a Running guard holds it set until the command ends, so a second
 * command started meanwhile returns at once. Reads also require connected(). showEvents and
 * showFaults copy the sub-page's order and range into the journal, put the resulting rows in the
 * grid and emit eventsShown or faultsShown. Once the diagram window exists, those signals rebuild
 * it.
 */
#include "ui/journals/journals_page.h"

#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "common/message_texts.h"
#include "journals/journal_csv.h"
#include "journals/journal_file.h"
#include "journals/journal_file_commands.h"
#include "ui/journals/event_diagram_window.h"
#include "ui/journals/journal_sub_page.h"

namespace vesk::ui {

namespace {

// Per-column minimum widths. The largest one (437 for the events' subject, 283 for the faults'
// description) is the column JournalSubPage stretches.
constexpr std::array<int, 5> kEventWidths = {64, 85, 95, 437, 67};
constexpr std::array<int, 5> kFaultWidths = {64, 64, 111, 203, 283};
constexpr const char* kCsvFilter = "CSV|*.csv";

// Marks the page busy for the length of one command.
class Running {
 public:
  // Sets the flag on entry and clears it on every way out. Copying is forbidden, since a copy
  // would clear the flag a second time. Nesting would clear it early, but each command returns
  // before building a guard while the flag is set.
  explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
  ~Running() { flag_ = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// By default files are chosen with a real dialog parented to this page; setFileChooser replaces
// that.
JournalsPage::JournalsPage(DeviceModel& model, TSprintM& link, Catalogue& catalogue,
                           Messages& messages, QWidget* parent)
    : QWidget(parent),
      model_(model),
      link_(link),
      catalogue_(catalogue),
      messages_(messages),
      chooseFile_([this](const FileRequest& r) { return chooseFileWithDialog(this, r); }),
      events_(std::make_unique<EventJournal>()),
      faults_(std::make_unique<FaultJournal>()),
      eventStatistics_(initialJournalStatistics(JournalKind::Events)),
      faultStatistics_(initialJournalStatistics(JournalKind::Faults)),
      tabs_(new QTabWidget(this)),
      eventPage_(new JournalSubPage(kEventJournalTitles, kEventWidths, events_->order, tabs_)),
      faultPage_(new JournalSubPage(kFaultJournalTitles, kFaultWidths, faults_->order, tabs_)) {
  tabs_->addTab(eventPage_, QStringLiteral("Журнал событий"));
  tabs_->addTab(faultPage_, QStringLiteral("Журнал неисправностей"));
  eventPage_->grid()->setAccessibleName(QStringLiteral("Журнал событий"));
  faultPage_->grid()->setAccessibleName(QStringLiteral("Журнал неисправностей"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  eventPage_->setStatistics(eventStatistics_);
  faultPage_->setStatistics(faultStatistics_);
  // Only the event journal gets the diagram button.
  auto* diagramButton = new QPushButton(QStringLiteral("Диаграмма событий"), eventPage_);
  diagramButton->setObjectName(QStringLiteral("EventDiagramButton"));
  eventPage_->addCommand(diagramButton);
  connect(diagramButton, &QPushButton::clicked, this, &JournalsPage::showEventDiagram);
  connect(eventPage_, &JournalSubPage::viewChanged, this, &JournalsPage::showEvents);
  connect(faultPage_, &JournalSubPage::viewChanged, this, &JournalsPage::showFaults);
}

JournalsPage::~JournalsPage() { delete diagram_; }

void JournalsPage::setConnectOnDemand(std::function<bool()> connect) {
  connect_ = std::move(connect);
}

void JournalsPage::setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

bool JournalsPage::connected() {
  // Without a connect callback a link that is not connected just gives false. The callback's
  // result is ignored and the link state is checked again.
  if (!link_.Connected && connect_) connect_();
  // The link is the one lock of the device: while another command holds it
  // (events run between its frames) a journal read would only be refused.
  return link_.Connected && !link_.Busy;
}

// Order and range go into the journal before ShowEventJournal builds the rows from it. eventsShown
// is emitted even when the grid is left unchanged.
void JournalsPage::showEvents() {
  events_->order = eventPage_->order();
  events_->range = eventPage_->range();
  // An empty journal leaves the grid as it was.
  if (auto rows = ShowEventJournal(*events_, model_.blocks))
    eventPage_->table().setRows(std::move(*rows));
  emit eventsShown();
}

void JournalsPage::showFaults() {
  faults_->order = faultPage_->order();
  faults_->range = faultPage_->range();
  // Fault rows also need the catalogue's error lookup to build their texts.
  if (auto rows = ShowFaultJournal(*faults_, model_.blocks, catalogueErrorLookup(catalogue_)))
    faultPage_->table().setRows(std::move(*rows));
  emit faultsShown();
}

void JournalsPage::showEventDiagram() {
  // The window is created and connected on first use only. Later calls show, raise and activate
  // the same window, so the rebuild connections are never doubled.
  if (!diagram_) {
    // A window of its own (Qt::Window), owned by the main window so that it
    // closes with it; not modal.
    diagram_ = new EventDiagramWindow(*this, window());
    connect(this, &JournalsPage::eventsShown, diagram_, &EventDiagramWindow::rebuild);
    connect(this, &JournalsPage::faultsShown, diagram_, &EventDiagramWindow::rebuild);
  }
  diagram_->show();
  diagram_->raise();
  diagram_->activateWindow();
}

void JournalsPage::showJournals() {
  showEvents();
  showFaults();
}

void JournalsPage::readEventJournal() {
  if (running_ || !connected()) return;
  Running running(running_);
  // Taken before the read, because a read may load a configuration. When none was held,
  // configurationReplaced is emitted whatever the outcome, and the statistics are shown even after
  // a failed read.
  const bool configurationHeld = model_.configurationLength != 0;
  const auto outcome =
      ReadEventJournal(link_, model_, catalogue_, *events_, eventStatistics_, messages_);
  eventPage_->setStatistics(eventStatistics_);
  if (!configurationHeld) emit configurationReplaced();
  // Only a full read shows the grid, switches to its tab, asks for the page to be shown and
  // focuses the rows.
  if (outcome != JournalReadOutcome::Read) return;
  showEvents();
  tabs_->setCurrentWidget(eventPage_);
  emit showRequested();
  eventPage_->grid()->setFocus();
}

void JournalsPage::readFaultJournal() {
  if (running_ || !connected()) return;
  Running running(running_);
  const bool configurationHeld = model_.configurationLength != 0;
  const auto outcome =
      ReadFaultJournal(link_, model_, catalogue_, *faults_, faultStatistics_, messages_);
  faultPage_->setStatistics(faultStatistics_);
  if (!configurationHeld) emit configurationReplaced();
  if (outcome != JournalReadOutcome::Read) return;
  showFaults();
  tabs_->setCurrentWidget(faultPage_);
  emit showRequested();
  faultPage_->grid()->setFocus();
}

void JournalsPage::openEventJournal() {
  if (running_) return;
  Running running(running_);
  const auto path = chooseFile_({FileRequest::Mode::Open, kEventJournalFilter, "ke5"});
  // An opened file always emits configurationReplaced, unlike a read, which emits it only when no
  // configuration was held.
  if (!path || !OpenEventJournalFile(*path, model_, catalogue_, *events_, messages_)) return;
  emit configurationReplaced();
  showEvents();
}

void JournalsPage::openFaultJournal() {
  if (running_) return;
  Running running(running_);
  const auto path = chooseFile_({FileRequest::Mode::Open, kFaultJournalFilter, "kf5"});
  if (!path || !OpenFaultJournalFile(*path, model_, catalogue_, *faults_, messages_)) return;
  emit configurationReplaced();
  showFaults();
}

void JournalsPage::saveEventJournal() {
  if (running_) return;
  Running running(running_);
  // Saving changes nothing on screen; any message comes from SaveEventJournalFile.
  if (const auto path = chooseFile_({FileRequest::Mode::Save, kEventJournalFilter, "ke5"}))
    SaveEventJournalFile(*path, model_, *events_, messages_);
}

void JournalsPage::saveFaultJournal() {
  if (running_) return;
  Running running(running_);
  if (const auto path = chooseFile_({FileRequest::Mode::Save, kFaultJournalFilter, "kf5"}))
    SaveFaultJournalFile(*path, model_, *faults_, messages_);
}

void JournalsPage::exportCsv() {
  if (running_) return;
  Running running(running_);
  // Exports whichever tab is current, with anything other than the fault tab counting as events.
  // The rows are the ones the grid shows, after ordering and the date range.
  const JournalTableModel& table =
      tabs_->currentWidget() == faultPage_ ? faultPage_->table() : eventPage_->table();
  const auto path = chooseFile_({FileRequest::Mode::Save, kCsvFilter, "csv"});
  if (!path) return;
  const std::string text = journalCsvFile(table.titles(), table.rows());
  // Written beside the target and then put in its place: a failed export
  // never leaves a cut-off file where a good one was.
  QSaveFile file(QString::fromStdWString(path->wstring()));
  // A failed open, a short write or a failed commit each give the same single error. An
  // uncommitted QSaveFile leaves the target untouched.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit())
    messages_.error(kFileSaveErrorText);
}

}  // namespace vesk::ui
