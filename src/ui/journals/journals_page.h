#pragma once
// The page "Журналы": the sub-pages "Журнал событий" and "Журнал
// неисправностей" with their grids, statistics, orders and date ranges, and
// the journal commands of the tool bar and the menu "Журналы".
#include <QWidget>
#include <functional>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "link/link.h"

namespace vesk::ui {

class JournalsPage : public QWidget {
  Q_OBJECT
 public:
  JournalsPage(DeviceModel& model, TSprintM& link, Catalogue& catalogue, Messages& messages,
               QWidget* parent = nullptr);

  // The main window's connect on demand; true when the link is connected.
  void setConnectOnDemand(std::function<bool()> connect);

  void readEventJournal();
  void openEventJournal();
  void saveEventJournal();
  void readFaultJournal();
  void openFaultJournal();
  void saveFaultJournal();
  // "Экспорт в CSV": the rows shown on the current sub-page.
  void exportCsv();

 signals:
  // The page wants to be brought to front (after a journal was read or opened).
  void showRequested();
  // A journal file replaced the configuration image: the tree must be shown anew.
  void configurationReplaced();

 private:
  DeviceModel& model_;
  TSprintM& link_;
  Catalogue& catalogue_;
  Messages& messages_;
  std::function<bool()> connect_;
};

}  // namespace vesk::ui
