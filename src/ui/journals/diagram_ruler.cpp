/*
 * Paints the time axis for the DiagramView it shares with DiagramArea: a baseline, the ticks and
 * labels from rulerTicks, and a coloured flag for each set cursor. Everything is shifted right by
 * the names column width that DiagramArea passes through setTimeOffset. Only a reference to the
 * view is kept, so the ruler repaints only when update is called after the view changes.
 */
#include "ui/journals/diagram_ruler.h"

#include <QPainter>
#include <QPalette>

namespace vesk::ui {

DiagramRuler::DiagramRuler(const DiagramView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
  setAccessibleName(QStringLiteral("Шкала времени"));
  setAutoFillBackground(true);
}

void DiagramRuler::setTimeOffset(int x) {
  offset_ = x;
  update();
}

// Measures a label made of wide digits plus three average characters of gap.
int DiagramRuler::labelSpacing() const {
  return fontMetrics().horizontalAdvance(QStringLiteral("88:88:88.888")) +
         fontMetrics().averageCharWidth() * 3;
}

// Two text lines tall: labels above the ticks, and flags along the top.
QSize DiagramRuler::sizeHint() const { return {200, fontMetrics().height() * 2 + 6}; }

void DiagramRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintRuler(p, rect());
}

void DiagramRuler::paintRuler(QPainter& p, const QRect& area) const {
  p.fillRect(area, palette().window());
  const QFontMetrics fm = fontMetrics();
  const int bottom = area.bottom();
  p.setPen(palette().windowText().color());
  p.drawLine(area.left() + offset_, bottom, area.right(), bottom);
  // The clip keeps ticks and flags off the names column.
  p.setClipRect(QRect(area.left() + offset_, area.top(), area.width() - offset_, area.height()));
  for (const RulerTick& tick : rulerTicks(view_, labelSpacing())) {
    const int x = area.left() + offset_ + static_cast<int>(view_.xOf(static_cast<double>(tick.ms)));
    p.drawLine(x, bottom - 5, x, bottom);
    p.drawText(x + 2, bottom - 7, QString::fromStdString(tick.label));
  }
  // The cursors' flags.
  const auto flag = [&](const std::optional<std::int64_t>& at, const QColor& colour,
                        const QString& name) {
    if (!at) return;
    // Each flag is centred on its cursor's x, with 3 pixels of padding on each side of the name.
    const int x = area.left() + offset_ + static_cast<int>(view_.xOf(static_cast<double>(*at)));
    const QRect box(x - fm.horizontalAdvance(name) / 2 - 3, area.top() + 1,
                    fm.horizontalAdvance(name) + 6, fm.height());
    p.fillRect(box, colour);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, name);
    p.setPen(palette().windowText().color());
  };
  flag(view_.cursorA, QColor(0, 90, 200), QStringLiteral("A"));
  flag(view_.cursorB, QColor(190, 0, 140), QStringLiteral("B"));
}

}  // namespace vesk::ui
