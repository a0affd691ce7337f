#pragma once
// A caption followed by a path that may be longer than the room: the
// caption stays whole, the path is shortened in the middle ("…") to the
// label's width, and the hint and the accessible description hold the whole
// path. The label asks for no more width than the caption, so a long path
// never widens its window. Until it is shown its text is the whole one.
#include <QLabel>
#include <QString>

namespace vesk::ui {

class ElidedPathLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedPathLabel(QString caption, QWidget* parent = nullptr);

  void setPath(const QString& path);
  const QString& path() const { return path_; }
  // The caption and the whole path, as they would read with room enough.
  QString fullText() const { return caption_ + path_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void elide();

  QString caption_;
  QString path_;
};

}  // namespace vesk::ui
