#pragma once
// One sub-page of "Журналы" ("Журнал событий" or "Журнал неисправностей"):
// the grid, the group "Статистика" and the group "Упорядочивание и
// фильтрация" with the order and the date range. It only shows what it is
// given and says when the order or the range changed.
#include <QWidget>
#include <array>

#include "journals/journal_reading.h"
#include "journals/journal_view.h"
#include "ui/journals/journal_table_model.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QTableView;
class QHBoxLayout;

namespace vesk::ui {

class JournalSubPage : public QWidget {
  Q_OBJECT
 public:
  JournalSubPage(const std::array<const char*, 5>& titles, const std::array<int, 5>& widths,
                 JournalOrder initialOrder, QWidget* parent = nullptr);

  JournalTableModel& table() { return *table_; }
  QTableView* grid() const { return grid_; }

  JournalOrder order() const;
  DateRange range() const;

  // The six labels of "Статистика", in the order they stand: current count,
  // total count, current start, current end, archive start, archive end.
  void setStatistics(const JournalStatistics& statistics);
  QLabel* statisticsLabel(int i) const { return statistics_[static_cast<std::size_t>(i)]; }

  QRadioButton* orderButton(JournalOrder order) const {
    return orderButtons_[static_cast<std::size_t>(order)];
  }
  QCheckBox* showAll() const { return showAll_; }
  QDateEdit* fromDate() const { return from_; }
  QDateEdit* toDate() const { return to_; }

  // A command button of this journal, under the ordering.
  void addCommand(QWidget* button);

 signals:
  // The order, "Отображать все" or one of the two dates changed.
  void viewChanged();

 private:
  JournalTableModel* table_;
  QTableView* grid_;
  std::array<QLabel*, 6> statistics_{};
  std::array<QRadioButton*, 3> orderButtons_{};
  QCheckBox* showAll_;
  QDateEdit* from_;
  QDateEdit* to_;
  QHBoxLayout* commands_;
};

}  // namespace vesk::ui
