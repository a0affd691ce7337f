#pragma once
// One of the logic writer's two bars ("Запись:", "Чтение:") as the
// ProgressIndicator that the module logic write drives; each step repaints
// at once, since the write runs on the window's own thread. A name of its
// own: the main window's status-line indicator is a different class.
#include <QProgressBar>
#include <algorithm>

#include "link/progress_indicator.h"

namespace vesk::ui {

class LogicProgressBar final : public ProgressIndicator {
 public:
  explicit LogicProgressBar(QProgressBar& bar) : bar_(bar) {}
  // A write of no packets sets the maximum to 0: the bar stays empty rather
  // than turning into a busy indicator, as a 0..0 range would.
  void setMaximum(int maximum) override {
    maximum_ = maximum;
    bar_.setMaximum(std::max(maximum, 1));
    bar_.setValue(std::clamp(position_, 0, bar_.maximum()));
  }
  int maximum() const override { return maximum_; }
  void setPosition(int position) override {
    position_ = position;
    bar_.setValue(std::clamp(position, 0, bar_.maximum()));
    bar_.repaint();
  }
  int position() const override { return position_; }

 private:
  QProgressBar& bar_;
  int maximum_ = 100;
  int position_ = 0;
};

}  // namespace vesk::ui
