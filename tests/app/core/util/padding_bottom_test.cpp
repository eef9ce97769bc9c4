/*
 * Checks that getPaddingBottom takes the larger of the xl and sm spacings from the theme attached
 * to a widget, so 6 and 8 give 8, and that it throws without them.
 */
#include <gtest/gtest.h>
#include <QWidget>

#include "core/theme/qelt_spacing.h"
#include "core/util/utils.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva {
namespace {

TEST(PaddingBottomTest, LargerOfTheTwentyStepAndInsetPlusEight) {
  struct Case {
    double xl, sm, expected;
  };
  for (const Case& c : {Case{20, 8, 20}, Case{6, 8, 8}, Case{24, 30, 30}}) {
    QWidget w;
    auto theme = std::make_shared<ui::ZorvaTheme>();
    QeltSpacing s;
    s.xl = c.xl;
    s.sm = c.sm;
    theme->set(s);
    ui::ZorvaTheme::attach(&w, theme);
    EXPECT_EQ(getPaddingBottom(&w), c.expected);
  }
  // Without the application's tokens: a programming error.
  QWidget bare;
  // The theme is attached but holds no QeltSpacing, so the missing spacing is what throws.
  ui::ZorvaTheme::attach(&bare, std::make_shared<ui::ZorvaTheme>());
  EXPECT_THROW(getPaddingBottom(&bare), std::logic_error);
}

}  // namespace
}  // namespace zorva
