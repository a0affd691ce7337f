/*
 * Polls the device clock over the link every kRefreshMs into the bold status line and writes the
 * picked date and time back when the button is pressed. The timer, started in the constructor,
 * drives refreshClock. done() stops it so that no read runs once the dialog closes, whether it
 * closes through accept, reject or Выход.
 */
#include "ui/device/date_time_editor.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "device/clock_record.h"
#include "ui/app/help.h"
#include "ui/app/window_geometry.h"

namespace vesk::ui {

TDateTimeEditor::TDateTimeEditor(TSprintM& link, Messages& messages, QWidget* parent)
    : QDialog(parent),
      link_(link),
      messages_(messages),
      Label1(new QLabel(QStringLiteral("Пожалуйста, подождите....."), this)),
      DateTimePicker1(new QTimeEdit(QTime::currentTime(), this)),
      DateTimePicker2(new QDateEdit(QDate::currentDate(), this)),
      Button1(new QPushButton(QStringLiteral("Установить дату и время"), this)),
      Button2(new QPushButton(QStringLiteral("Выход"), this)),
      Timer1(new QTimer(this)) {
  setObjectName(QStringLiteral("TDateTimeEditor"));
  setWindowTitle(QStringLiteral("Установка даты и времени"));
  installHelp(this, kHelpContext);

  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setObjectName(QStringLiteral("Label1"));
  // Room for the device's clock line in the longest month it can name.
  const QFontMetrics boldMetrics(bold);
  // Measures the clock text of one record per month number 1 to 12, with the other fields fixed,
  // and keeps the widest. Used as the minimum width, it stops the label and the dialog from
  // resizing as the polled text changes.
  int widest = 0;
  for (std::uint8_t month = 1; month <= 12; ++month) {
    const ClockRecord longest{9999, 59, 59, 23, 28, month, 99};
    // The huge rectangle leaves the text unwrapped, so boundingRect reports its full one-line
    // width, with tabs expanded.
    widest = std::max(widest, boldMetrics
                                  .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextExpandTabs,
                                                QString::fromStdString(clockText(longest)))
                                  .width());
  }
  Label1->setMinimumWidth(widest);
  // No name of its own: on the accessibility bus the line reads as it shows.

  const QLocale russian(QLocale::Russian, QLocale::Russia);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  DateTimePicker1->setAccessibleName(QStringLiteral("Время:"));
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2->setLocale(russian);
  // Uses the long Russian date format, shown in the locale set on the line above.
  DateTimePicker2->setDisplayFormat(russian.dateFormat(QLocale::LongFormat));
  DateTimePicker2->setCalendarPopup(true);
  DateTimePicker2->setAccessibleName(QStringLiteral("Дата:"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2->setObjectName(QStringLiteral("Button2"));

  auto* timeLabel = new QLabel(QStringLiteral("Время:"), this);
  timeLabel->setBuddy(DateTimePicker1);
  auto* dateLabel = new QLabel(QStringLiteral("Дата:"), this);
  dateLabel->setBuddy(DateTimePicker2);
  auto* pickers = new QGridLayout;
  pickers->addWidget(timeLabel, 0, 0);
  pickers->addWidget(DateTimePicker1, 0, 1);
  pickers->addWidget(dateLabel, 1, 0);
  pickers->addWidget(DateTimePicker2, 1, 1);
  pickers->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(pickers);
  layout->addStretch(1);
  layout->addLayout(buttons);

  fixSizeAtLeast(*this, QSize(430, 190));

  connect(Button1, &QPushButton::clicked, this, &TDateTimeEditor::setClock);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // The first refresh comes one interval after construction, so the wait text shows until then.
  Timer1->setInterval(kRefreshMs);
  connect(Timer1, &QTimer::timeout, this, &TDateTimeEditor::refreshClock);
  Timer1->start();
}

void TDateTimeEditor::refreshClock() {
  // Returning early leaves the label as it was, so a poll never starts while the link reports a
  // transfer under way.
  if (!link_.Connected || link_.Busy) return;
  FrameData data{};
  // A failed read fills nothing; showing its buffer would show a made-up
  // clock, so the line keeps what it showed.
  if (link_.ReadClock(data) != kSuccess) return;
  Label1->setText(QString::fromStdString(clockText(decodeClockRecord(data))));
}

void TDateTimeEditor::setClock() {
  const QTime time = DateTimePicker1->time();
  const QDate date = DateTimePicker2->date();
  // Takes the two pickers separately: only the time of the time picker and only the date of the
  // date picker are used.
  const ClockRecord record = clockRecordFromDateTime(date.year(), date.month(), date.day(),
                                                     time.hour(), time.minute(), time.second());
  link_.WriteClock(encodeClockRecord(record));
}

void TDateTimeEditor::done(int result) {
  // Stopped before the base closes the dialog, so no timeout fires against a hidden dialog.
  Timer1->stop();
  QDialog::done(result);
}

}  // namespace vesk::ui
