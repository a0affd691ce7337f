/*
 * Paints an already laid-out report onto any paged Qt device, working in millimetres that are
 * converted through the device's logical DPI. writeReportPdf sets the PDF metadata and a
 * zero-margin page of the report's size before paintReport begins the painter. paintReport then
 * draws each page in turn, and every item is drawn as a picture or as text before it gets the
 * frame sides it asks for.
 */
#include "render/report_painter.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QStringList>
#include <algorithm>

namespace vesk::render {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kTextPaddingMm = 1.0;
constexpr double kLineWidthMm = 0.2;
constexpr double kSmallestFontPt = 4.0;

class MmScale {
 public:
  explicit MmScale(const QPaintDevice& device)
      : x_(device.logicalDpiX() / kMmPerInch), y_(device.logicalDpiY() / kMmPerInch) {}
  QPointF point(double x, double y) const { return {x * x_, y * y_}; }
  QRectF rect(const RectMm& r) const { return {r.x * x_, r.y * y_, r.width * x_, r.height * y_}; }
  double width(double mm) const { return mm * x_; }

 private:
  double x_;
  double y_;
};

Qt::Alignment alignment(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlign::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Left:
      break;
  }
  // Left, and any value not listed, falls through to left alignment.
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The cell's font, made smaller when the longest line would not fit: a long
// signal name stays whole instead of being cut at the frame.
QFont fittedFont(const QString& family, const PlacedItem& item, const QString& text, double widthPx,
                 QPaintDevice& device) {
  QFont font(family);
  font.setPointSizeF(item.fontSize);
  font.setBold(item.bold);
  double widest = 0;
  const QFontMetricsF metrics(font, &device);
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  if (widest > widthPx && widest > 0)
    font.setPointSizeF(std::max(kSmallestFontPt, item.fontSize * widthPx / widest * 0.98));
  return font;
}

void paintFrame(QPainter& painter, const QRectF& r, unsigned sides) {
  if (sides & kFrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
  if (sides & kFrameRight) painter.drawLine(r.topRight(), r.bottomRight());
  if (sides & kFrameTop) painter.drawLine(r.topLeft(), r.topRight());
  if (sides & kFrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintPage(QPainter& painter, const LaidOutPage& page, const PageSetup& setup,
               const MmScale& mm) {
  const QString family = QString::fromStdString(setup.fontFamily);
  for (const PlacedItem& item : page.items) {
    const QRectF box = mm.rect(item.rect);
    switch (item.kind) {
      case TemplateItemKind::Picture: {
        // pictureData holds base64 text; an image that does not decode is skipped, but its frame
        // is still drawn.
        const QImage image =
            QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(item.pictureData)));
        if (!image.isNull()) painter.drawImage(box, image);
        break;
      }
      case TemplateItemKind::Text: {
        const QString text = QString::fromStdString(item.text);
        const QRectF inner =
            box.adjusted(mm.width(kTextPaddingMm), 0, -mm.width(kTextPaddingMm), 0);
        painter.setFont(fittedFont(family, item, text, inner.width(), *painter.device()));
        painter.drawText(inner, static_cast<int>(alignment(item.align)), text);
        break;
      }
      case TemplateItemKind::Frame:
        break;
    }
    // Frames are drawn after the content, so their lines lie over pictures and text.
    paintFrame(painter, box, item.frame);
  }
}

}  // namespace

void setReportPageLayout(const PageSetup& page, QPagedPaintDevice& device) {
  // FuzzyOrientationMatch lets a size that matches a standard page in either orientation be
  // recognised as that page.
  const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                       QPageSize::FuzzyOrientationMatch);
  device.setPageLayout(
      QPageLayout(size, page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait,
                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool paintReport(const LaidOutReport& report, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const MmScale mm(device);
  QPen pen(Qt::black);
  // One pen serves the whole report: 0.2 mm lines at the device's resolution.
  pen.setWidthF(mm.width(kLineWidthMm));
  painter.setPen(pen);
  bool first = true;
  for (const LaidOutPage& page : report.pages) {
    // A new page is started only between pages, so the device's first page is not left blank.
    if (!first && !device.newPage()) return false;
    first = false;
    paintPage(painter, page, report.page, mm);
  }
  return painter.end();
}

bool writeReportPdf(const LaidOutReport& report, const QString& file) {
  QPdfWriter writer(file);
  writer.setTitle(QStringLiteral("Отчет Сигналы MODBUS и CAN адреса"));
  writer.setCreator(QStringLiteral("Конфигуратор ВЕСК"));
  setReportPageLayout(report.page, writer);
  return paintReport(report, writer);
}

}  // namespace vesk::render
