/*
 * Stores maximum and position unchanged; the bar, while it exists, gets a non-negative maximum and
 * a position clamped to its range.
 */
#include "ui/app/progress_bar_indicator.h"

#include <algorithm>

namespace vesk::ui {

void ProgressBarIndicator::setMaximum(int maximum) {
  maximum_ = maximum;
  if (bar_) bar_->setMaximum(std::max(maximum, 0));
}

void ProgressBarIndicator::setPosition(int position) {
  position_ = position;
  if (bar_) bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

}  // namespace vesk::ui
