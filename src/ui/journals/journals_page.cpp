#include "ui/journals/journals_page.h"

namespace vesk::ui {

JournalsPage::JournalsPage(DeviceModel& model, TSprintM& link, Catalogue& catalogue,
                           Messages& messages, QWidget* parent)
    : QWidget(parent), model_(model), link_(link), catalogue_(catalogue), messages_(messages) {}

void JournalsPage::setConnectOnDemand(std::function<bool()> connect) { connect_ = std::move(connect); }
void JournalsPage::readEventJournal() {}
void JournalsPage::openEventJournal() {}
void JournalsPage::saveEventJournal() {}
void JournalsPage::readFaultJournal() {}
void JournalsPage::openFaultJournal() {}
void JournalsPage::saveFaultJournal() {}
void JournalsPage::exportCsv() {}

}  // namespace vesk::ui
