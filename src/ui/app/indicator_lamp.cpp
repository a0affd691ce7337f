/*
 * Paints a round lamp in one of three colours and keeps its accessible description in step with
 * the colour. Each change is announced to assistive technology. Any colour other than red or green
 * is named and painted as white.
 */
#include "ui/app/indicator_lamp.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

namespace vesk::ui {

IndicatorLamp::IndicatorLamp(const QString& caption, QWidget* parent) : QWidget(parent) {
  setAccessibleName(caption);
  setAccessibleDescription(colourName(colour_));
  setToolTip(caption);
  // The lamp stays fixed at its 20 by 20 hint.
  setFixedSize(sizeHint());
}

QString IndicatorLamp::colourName(IndicatorColour colour) {
  switch (colour) {
    case IndicatorColour::Red:
      return QStringLiteral("красный");
    case IndicatorColour::Green:
      return QStringLiteral("зелёный");
    case IndicatorColour::White:
      break;
  }
  return QStringLiteral("белый");
}

QColor IndicatorLamp::paintColour(IndicatorColour colour) {
  switch (colour) {
    case IndicatorColour::Red:
      return QColor(255, 0, 0);
    case IndicatorColour::Green:
      return QColor(0, 128, 0);
    case IndicatorColour::White:
      break;
  }
  return Qt::white;
}

void IndicatorLamp::setColour(IndicatorColour colour) {
  // Setting the same colour again sends no accessibility event and causes no repaint.
  if (colour == colour_) return;
  colour_ = colour;
  setAccessibleDescription(colourName(colour));
  QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
  update();
}

void IndicatorLamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 90, 90), 1.2));
  painter.setBrush(paintColour(colour_));
  // The circle is the shorter side less 3 pixels, so the pen stays inside; on 20 by 20 it is a
  // 17-pixel circle offset by 1.5.
  const qreal side = std::min(width(), height()) - 3;
  painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
}

}  // namespace vesk::ui
