#pragma once
// The text-fit walk of ui/app/text_fit.h as an assertion. A window is
// checked with one line:
//   EXPECT_TRUE(textsFit(dialog));
#include <gtest/gtest.h>

#include <QWidget>

#include "ui/app/text_fit.h"

namespace vesk::ui::testing {

using vesk::ui::CutText;
using vesk::ui::cutTexts;
using vesk::ui::describe;

::testing::AssertionResult textsFit(QWidget& window);

}  // namespace vesk::ui::testing
