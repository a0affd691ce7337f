#include "ui/device/state_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vesk::ui {
namespace {

constexpr int kSize = 16;

// A blank picture of kSize logical pixels for a screen of `scale`, with a
// painter that draws on it in logical pixels: the drawing stays sharp on
// screens that scale the window.
QPixmap blank(qreal scale) {
  QPixmap pixmap(QSize(kSize, kSize) * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap errorPicture(qreal scale) {
  QPixmap pixmap = blank(scale);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(128, 0, 0), 1));
  painter.setBrush(QColor(220, 0, 0));
  painter.drawEllipse(QRectF(0.5, 0.5, kSize - 1, kSize - 1));
  painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(5, 5), QPointF(11, 11));
  painter.drawLine(QPointF(11, 5), QPointF(5, 11));
  return pixmap;
}

QPixmap warningPicture(qreal scale) {
  QPixmap pixmap = blank(scale);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath triangle;
  triangle.moveTo(8, 0.5);
  triangle.lineTo(15.5, 15);
  triangle.lineTo(0.5, 15);
  triangle.closeSubpath();
  painter.setPen(QPen(QColor(128, 96, 0), 1));
  painter.setBrush(QColor(255, 210, 0));
  painter.drawPath(triangle);
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(8, 5.5), QPointF(8, 10));
  painter.drawPoint(QPointF(8, 13));
  return pixmap;
}

}  // namespace

QIcon stateIcon(StateIcon state) {
  // Drawn once: a tree of 125 blocks asks for them hundreds of times.
  const auto drawn = [](QPixmap (*picture)(qreal)) {
    QIcon icon;
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0}) icon.addPixmap(picture(scale));
    return icon;
  };
  static const QIcon error = drawn(errorPicture);
  static const QIcon warning = drawn(warningPicture);
  switch (state) {
    case StateIcon::Error:
      return error;
    case StateIcon::Warning:
      return warning;
    default:
      return QIcon();
  }
}

QString stateMeaning(StateIcon state) {
  switch (state) {
    case StateIcon::Error:
      return QStringLiteral("ошибка");
    case StateIcon::Warning:
      return QStringLiteral("предупреждение");
    default:
      return QString();
  }
}

}  // namespace vesk::ui
