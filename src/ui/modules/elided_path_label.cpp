/*
 * Shows a fixed caption followed by a path that is shortened in the middle to fit the label's
 * current width. setPath stores the path and refreshes the tooltip and accessible text, and
 * elide() rebuilds the shown text from the current width whenever the path, the size or visibility
 * changes.
 */
#include "ui/modules/elided_path_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

namespace vesk::ui {

ElidedPathLabel::ElidedPathLabel(QString caption, QWidget* parent)
    : QLabel(caption, parent), caption_(std::move(caption)) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void ElidedPathLabel::setPath(const QString& path) {
  path_ = path;
  setToolTip(path_);
  setAccessibleDescription(fullText());
  elide();
}

QSize ElidedPathLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const QMargins margins = contentsMargins();
  // The width asked for is the caption plus a single "…" and the margins, so the path adds nothing
  // to the hint.
  return {metrics.horizontalAdvance(caption_ + QStringLiteral("…")) + 2 * margin() +
              margins.left() + margins.right(),
          QLabel::sizeHint().height()};
}

QSize ElidedPathLabel::minimumSizeHint() const { return sizeHint(); }

void ElidedPathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedPathLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  elide();
}

void ElidedPathLabel::elide() {
  // Not laid out yet: there is no room to shorten to.
  if (!isVisible()) {
    setText(fullText());
    return;
  }
  const QFontMetrics metrics = fontMetrics();
  // For example, with a content width of 300, margin 0 and a caption 200 wide, the path gets 100
  // pixels and is elided to 99. A negative room is clamped to 0.
  const int room = contentsRect().width() - 2 * margin() - metrics.horizontalAdvance(caption_);
  // A pixel to spare: the text is measured again where it is drawn.
  const QString shown = metrics.elidedText(path_, Qt::ElideMiddle, std::max(0, room - 1));
  setText(caption_ + shown);
}

}  // namespace vesk::ui
