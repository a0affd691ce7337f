/*
 * Builds one journal tab: a read-only grid with single-row selection over a JournalTableModel, a
 * statistics group and an ordering and filter group, with the journal's command buttons below the
 * ordering. The widget holds no journal data. The owner reads order() and range() back, then fills
 * table() and calls setStatistics. Any change of the order buttons, the "show all" box or either
 * date emits viewChanged, so the owner can redo the rows. The index of each order button equals
 * its JournalOrder value, and both order() and orderButton() rely on that.
 */
#include "ui/journals/journal_sub_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/app/column_fit.h"

namespace vesk::ui {

namespace {

// Narrows the QDate fields into JournalDate's fixed widths: the year to 16 bits, the month and day
// to 8.
JournalDate journalDate(const QDate& d) {
  return JournalDate{static_cast<std::uint16_t>(d.year()), static_cast<std::uint8_t>(d.month()),
                     static_cast<std::uint8_t>(d.day())};
}

// Each picker starts at today's date. Its accessible name is the same text as its visible label.
QDateEdit* datePicker(const QString& name, QWidget* parent) {
  auto* edit = new QDateEdit(QDate::currentDate(), parent);
  edit->setCalendarPopup(true);
  edit->setAccessibleName(name);
  return edit;
}

}  // namespace

JournalSubPage::JournalSubPage(const std::array<const char*, 5>& titles,
                               const std::array<int, 5>& widths, JournalOrder initialOrder,
                               QWidget* parent)
    : QWidget(parent), table_(new JournalTableModel(titles, this)), grid_(new QTableView(this)) {
  grid_->setModel(table_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->hide();
  // Rows of one height: the view then never measures 7,400 rows one by one.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Six pixels of room above the font height. For example, a font 16 pixels high gives rows 22
  // pixels high.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  QHeaderView* header = grid_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setHighlightSections(false);
  // Each column holds its title and its longest value (a date, a time, a
  // record number); the widest column of the form, the one with the texts,
  // takes whatever room is left and shows a longer text whole in its hint.
  const QFontMetrics fm = grid_->fontMetrics();
  // The room a cell needs around its text: both focus-frame margins plus one pixel each, plus 6.
  // For example, a margin of 2 gives 2*(2+1)+6 = 12 pixels.
  const int padding = 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 6;
  // Only the number, date and time columns have a sample to measure. The last two columns get only
  // their given width and their title width.
  const QString samples[JournalTableModel::ColumnCount] = {
      QStringLiteral("88888"), QLocale().toString(QDate(2088, 12, 28), QLocale::ShortFormat),
      QStringLiteral("88:88:88:888"), QString(), QString()};
  // The index of the largest given width; on a tie the first one wins. For kEventWidths
  // {64,85,95,437,67} this is column 3.
  const auto widest = std::max_element(widths.begin(), widths.end()) - widths.begin();
  for (int c = 0; c < JournalTableModel::ColumnCount; ++c) {
    const auto at = static_cast<std::size_t>(c);
    const int title = columnTitleWidth(*header, QString::fromUtf8(titles[at]));
    const int value = samples[c].isEmpty() ? 0 : fm.horizontalAdvance(samples[c]) + padding;
    // The widest of the three wins. For example, a given 85 for the date against a sample
    // measuring 92 gives 92.
    grid_->setColumnWidth(c, std::max({widths[at], title, value}));
    // Only this column switches from Interactive to Stretch; the others stay resizable by the
    // user.
    if (c == widest) header->setSectionResizeMode(c, QHeaderView::Stretch);
  }

  auto* statistics = new QGroupBox(QStringLiteral("Статистика"), this);
  auto* statisticsLayout = new QVBoxLayout(statistics);
  for (auto& label : statistics_) {
    label = new QLabel(statistics);
    // A date line longer than the group breaks at a space instead of being cut.
    label->setWordWrap(true);
    statisticsLayout->addWidget(label);
  }
  statisticsLayout->addStretch();

  auto* ordering = new QGroupBox(QStringLiteral("Упорядочивание и фильтрация"), this);
  auto* orderGroup = new QGroupBox(QStringLiteral("Порядок вывода событий"), ordering);
  auto* orderLayout = new QGridLayout(orderGroup);
  // The group's ids 0 to 2 follow the button order. order() itself reads orderButtons_, not the
  // ids.
  auto* buttons = new QButtonGroup(this);
  const char* orderTexts[3] = {"по возрастанию даты", "по убыванию даты",
                               "как в памяти устройства"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(orderTexts[i]), orderGroup);
    orderButtons_[static_cast<std::size_t>(i)] = button;
    buttons->addButton(button, i);
    // Two columns, filled top to bottom.
    orderLayout->addWidget(button, i % 2, i / 2);
  }
  // Checked before the connections at the end of the constructor, so building the page emits no
  // viewChanged. initialOrder must be one of the three button indices.
  orderButton(initialOrder)->setChecked(true);

  auto* rangeGroup = new QGroupBox(QStringLiteral("Диапазон отображаемых дат"), ordering);
  auto* rangeLayout = new QGridLayout(rangeGroup);
  showAll_ = new QCheckBox(QStringLiteral("Отображать все"), rangeGroup);
  // By default every date is shown, and both pickers stand at today.
  showAll_->setChecked(true);
  from_ = datePicker(QStringLiteral("Начальная дата:"), rangeGroup);
  to_ = datePicker(QStringLiteral("Конечная дата:"), rangeGroup);
  auto* fromLabel = new QLabel(QStringLiteral("Начальная дата:"), rangeGroup);
  auto* toLabel = new QLabel(QStringLiteral("Конечная дата:"), rangeGroup);
  fromLabel->setBuddy(from_);
  toLabel->setBuddy(to_);
  rangeLayout->addWidget(showAll_, 0, 0, 1, 2);
  rangeLayout->addWidget(fromLabel, 1, 0);
  rangeLayout->addWidget(from_, 1, 1);
  rangeLayout->addWidget(toLabel, 2, 0);
  rangeLayout->addWidget(to_, 2, 1);

  // Narrow margins: the two columns of orders share the width with the
  // statistics.
  orderLayout->setContentsMargins(6, 4, 6, 4);
  orderLayout->setHorizontalSpacing(8);
  rangeLayout->setContentsMargins(6, 4, 6, 4);
  auto* orderingLayout = new QVBoxLayout(ordering);
  orderingLayout->setContentsMargins(4, 4, 4, 4);
  orderingLayout->addWidget(orderGroup);
  orderingLayout->addWidget(rangeGroup);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(statistics, 1);
  // The journal's own commands sit under the ordering, on the right.
  commands_ = new QHBoxLayout;
  commands_->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(ordering, 1);
  right->addLayout(commands_);
  bottom->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(bottom);

  // The labels get the texts of a default JournalStatistics until the owner sets real ones.
  setStatistics({});
  // idToggled fires for the button turned off and again for the one turned on. Reacting only to
  // "on" gives one viewChanged per change.
  connect(buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) emit viewChanged();
  });
  connect(showAll_, &QCheckBox::toggled, this, &JournalSubPage::viewChanged);
  connect(from_, &QDateEdit::dateChanged, this, &JournalSubPage::viewChanged);
  connect(to_, &QDateEdit::dateChanged, this, &JournalSubPage::viewChanged);
}

void JournalSubPage::addCommand(QWidget* button) { commands_->addWidget(button); }

// Returns the index of the first checked button. Device is the fallback if none is checked.
JournalOrder JournalSubPage::order() const {
  for (std::size_t i = 0; i < orderButtons_.size(); ++i)
    if (orderButtons_[i]->isChecked()) return static_cast<JournalOrder>(i);
  return JournalOrder::Device;
}

// Both dates are returned even while "show all" is checked; the consumer decides which to use.
DateRange JournalSubPage::range() const {
  DateRange r;
  r.showAll = showAll_->isChecked();
  r.from = journalDate(from_->date());
  r.to = journalDate(to_->date());
  return r;
}

// Reorders the texts into the order the labels stand in: countLabels 0 and 1 first, then
// dateLabels 1 and 3, then 0 and 2. The pointers into s are used only during this call.
void JournalSubPage::setStatistics(const JournalStatistics& s) {
  const std::array<const std::string*, 6> texts = {&s.countLabels[0], &s.countLabels[1],
                                                   &s.dateLabels[1],  &s.dateLabels[3],
                                                   &s.dateLabels[0],  &s.dateLabels[2]};
  for (std::size_t i = 0; i < statistics_.size(); ++i)
    statistics_[i]->setText(QString::fromStdString(*texts[i]));
}

}  // namespace vesk::ui
