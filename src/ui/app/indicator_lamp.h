#pragma once
// A round painted lamp: the front-panel indicators and the connection
// indicator. Screen readers get the caption as its name and the colour as
// its description ("красный", "зелёный", "белый").
#include <QWidget>

#include "app/connection_controller.h"

namespace vesk::ui {

class IndicatorLamp : public QWidget {
  Q_OBJECT
  Q_PROPERTY(vesk::IndicatorColour colour READ colour WRITE setColour)
 public:
  explicit IndicatorLamp(const QString& caption, QWidget* parent = nullptr);

  IndicatorColour colour() const { return colour_; }
  void setColour(IndicatorColour colour);

  QSize sizeHint() const override { return {20, 20}; }

  static QString colourName(IndicatorColour colour);
  static QColor paintColour(IndicatorColour colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IndicatorColour colour_ = IndicatorColour::White;
};

}  // namespace vesk::ui
