#pragma once
// A progress bar of a window as the ProgressIndicator that core's
// multi-frame operations drive; each step repaints at once, since the work
// runs on the window's own thread.
#include <QProgressBar>

#include "link/progress_indicator.h"

namespace vesk::ui {

class ProgressBarIndicator final : public ProgressIndicator {
 public:
  explicit ProgressBarIndicator(QProgressBar& bar) : bar_(bar) {}
  void setMaximum(int maximum) override { bar_.setMaximum(maximum); }
  int maximum() const override { return bar_.maximum(); }
  void setPosition(int position) override {
    bar_.setValue(position);
    bar_.repaint();
  }
  int position() const override { return bar_.value(); }

 private:
  QProgressBar& bar_;
};

}  // namespace vesk::ui
