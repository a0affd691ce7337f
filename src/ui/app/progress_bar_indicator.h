#pragma once
// The status line's progress bar as the link's progress indicator: the link
// moves it between frames and lets the window repaint.
#include <QPointer>
#include <QProgressBar>

#include "link/progress_indicator.h"

namespace vesk::ui {

class ProgressBarIndicator final : public ProgressIndicator {
 public:
  explicit ProgressBarIndicator(QProgressBar* bar) : bar_(bar) {}
  void setMaximum(int maximum) override;
  int maximum() const override { return maximum_; }
  void setPosition(int position) override;
  int position() const override { return position_; }

 private:
  QPointer<QProgressBar> bar_;
  int maximum_ = 100;
  int position_ = 0;
};

}  // namespace vesk::ui
