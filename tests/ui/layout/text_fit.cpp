/*
 * Reports a window whose texts all fit as a pass; otherwise the failure gives the count of cut
 * texts and a description of each.
 */
#include "ui/layout/text_fit.h"

namespace vesk::ui::testing {

::testing::AssertionResult textsFit(QWidget& window) {
  const std::vector<CutText> cuts = cutTexts(window);
  if (cuts.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << cuts.size() << " text(s) cut:\n" << describe(cuts);
}

}  // namespace vesk::ui::testing
