/*
 * Checks how theme records are looked up, blended and turned into durations, colours and easing
 * curves. Lookup tests put records on the whole application through ZorvaThemeHost, or on one
 * widget through ZorvaTheme::attach, and read them back with the record type's of(), where the
 * widget passed in and its ancestors decide the answer. The lerp tests work on plain records
 * without any widget. The application theme and the animation switch are shared by the process, so
 * tests change them freely and rely on the fixture to reset both before the next one.
 */
#include <gtest/gtest.h>

#include "foundation/theme/zorva_button_theme_data.h"
#include "foundation/theme/zorva_notification_toast_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;
using namespace std::chrono_literals;

class ThemeTest : public ZorvaUiTest {};

TEST_F(ThemeTest, ThemeWithoutRecordsYieldsPackageDefaults) {
  const auto& s = ZorvaSemanticThemeData::of(host_);
  EXPECT_EQ(s.accent.rgba(), 0xFF5131E8u);
  EXPECT_EQ(s.success.rgba(), 0xFF20B738u);
  EXPECT_EQ(s.density, ZorvaDensity::comfortable);
  EXPECT_EQ(ZorvaButtonThemeData::of(host_).filledBackground.rgba(), 0xFF4F46E5u);
}

TEST_F(ThemeTest, AttachedRecordWinsAndSubtreeThemeOverridesApplicationTheme) {
  ZorvaTheme app;
  ZorvaSemanticThemeData sem;
  sem.success = argb(0xFF36B836);
  sem.density = ZorvaDensity::compact;
  app.set(sem);
  ZorvaThemeHost::instance().setTheme(app);
  EXPECT_EQ(ZorvaSemanticThemeData::of(host_).success.rgba(), 0xFF36B836u);

  auto* child = new QWidget(host_);
  auto sub = std::make_shared<ZorvaTheme>();
  ZorvaSemanticThemeData other;
  other.accent = argb(0xFF000001);
  sub->set(other);
  ZorvaTheme::attach(host_, sub);
  EXPECT_EQ(ZorvaSemanticThemeData::of(child).accent.rgba(), 0xFF000001u);
  // Attaching null detaches the subtree theme, so the child falls back to the application theme.
  // Density tells the two apart: the application record says compact, while the subtree record
  // left it at the default, comfortable.
  ZorvaTheme::attach(host_, nullptr);
  EXPECT_EQ(ZorvaSemanticThemeData::of(child).density, ZorvaDensity::compact);
}

// The nearest themed ancestor wins, a new theme replaces the old one on the
// same widget, and a themed widget that is gone leaves nothing behind for
// widgets made after it (which may reuse its address).
TEST_F(ThemeTest, NearestAttachedThemeWinsAndGoesWithItsWidget) {
  auto themed = [](quint32 accent) {
    auto t = std::make_shared<ZorvaTheme>();
    ZorvaSemanticThemeData s;
    s.accent = argb(accent);
    t->set(s);
    return t;
  };
  // The accents differ only in their last digit, so a failed check shows which theme answered: 1
  // is the application's, 2 the outer widget's, 3 and 4 the inner one's.
  ZorvaThemeHost::instance().setTheme(*themed(0xFF000001));
  auto* outer = new QWidget(host_);
  auto* inner = new QWidget(outer);
  auto* leaf = new QWidget(inner);
  ZorvaTheme::attach(outer, themed(0xFF000002));
  ZorvaTheme::attach(inner, themed(0xFF000003));
  EXPECT_EQ(ZorvaSemanticThemeData::of(leaf).accent.rgba(), 0xFF000003u);
  ZorvaTheme::attach(inner, themed(0xFF000004));
  EXPECT_EQ(ZorvaSemanticThemeData::of(leaf).accent.rgba(), 0xFF000004u);
  ZorvaTheme::attach(inner, nullptr);
  EXPECT_EQ(ZorvaSemanticThemeData::of(leaf).accent.rgba(), 0xFF000002u);
  // The outer widget goes while its theme is still attached, and takes inner and leaf with it as
  // its children.
  delete outer;
  // A widget made where a themed one was.
  alignas(QWidget) unsigned char place[sizeof(QWidget)];
  // Placement new puts both widgets at one address, so a theme left behind under that address
  // would answer 5 for the second widget instead of the application's 1. Both destructors must be
  // called by hand before host_ is deleted, because a parent would call delete on this stack
  // memory.
  auto* first = new (place) QWidget(host_);
  ZorvaTheme::attach(first, themed(0xFF000005));
  EXPECT_EQ(ZorvaSemanticThemeData::of(first).accent.rgba(), 0xFF000005u);
  first->~QWidget();
  auto* second = new (place) QWidget(host_);
  EXPECT_EQ(ZorvaSemanticThemeData::of(second).accent.rgba(), 0xFF000001u);
  second->~QWidget();
}

TEST_F(ThemeTest, EffectiveInteractionDurationHonoursReducedMotionBeforeOverride) {
  ZorvaSemanticThemeData s;
  // The fixture starts with animations disabled, which would make both durations below zero.
  ZorvaThemeHost::instance().setDisableAnimations(false);
  EXPECT_EQ(s.effectiveInteractionDuration(host_), Duration(100ms));
  EXPECT_EQ(s.effectiveInteractionDuration(host_, Duration(250ms)), Duration(250ms));
  ZorvaThemeHost::instance().setDisableAnimations(true);
  EXPECT_EQ(s.effectiveInteractionDuration(host_, Duration(250ms)), Duration::zero());
}

TEST_F(ThemeTest, AnimationDurationOverrideIsAbsentWithoutAttachedRecord) {
  // Without a record the answer is empty, not a default duration, so a caller can tell an explicit
  // 40 ms from nothing set.
  EXPECT_FALSE(ZorvaButtonThemeData::animationDurationOverrideOf(host_).has_value());
  ZorvaTheme app;
  ZorvaButtonThemeData b;
  b.animationDuration = Duration(40ms);
  app.set(b);
  ZorvaThemeHost::instance().setTheme(app);
  EXPECT_EQ(ZorvaButtonThemeData::animationDurationOverrideOf(host_), Duration(40ms));
}

TEST_F(ThemeTest, LerpRules) {
  ZorvaSemanticThemeData a, b;
  b.density = ZorvaDensity::compact;
  b.interactionDuration = 200ms;
  b.accent = argb(0x00000000);
  b.focusRingWidth = 4;
  // Density has no middle value, so it switches at 0.5 exactly: 0.49 still gives the start, 0.5
  // already the target.
  EXPECT_EQ(a.lerp(&b, 0.49).density, ZorvaDensity::comfortable);
  EXPECT_EQ(a.lerp(&b, 0.5).density, ZorvaDensity::compact);
  EXPECT_EQ(a.lerp(&b, 0.25).interactionDuration, Duration(125ms));
  // A third of the way from 100 ms to 200 ms is 133333.33 microseconds, and the fraction is
  // dropped.
  EXPECT_EQ(a.lerp(&b, 1.0 / 3).interactionDuration, Duration(133333));
  EXPECT_DOUBLE_EQ(a.lerp(&b, 0.5).focusRingWidth, 3.0);
  EXPECT_EQ(a.lerp(&b, 0.5).accent, lerpColor(argb(0xFF5131E8), argb(0), 0.5));
  EXPECT_EQ(a.lerp(nullptr, 0.7).accent, a.accent);

  // With one side missing there is nothing to blend, so the value is kept below 0.5 and absent
  // from 0.5 on.
  EXPECT_EQ(lerpOptionalDuration(Duration(100ms), std::nullopt, 0.4), Duration(100ms));
  EXPECT_EQ(lerpOptionalDuration(Duration(100ms), std::nullopt, 0.5), std::nullopt);
  ZorvaButtonSizeStyle w1, w2;
  w1.width = std::nullopt;
  w2.width = 100;
  // Unlike the optional duration, a missing width counts as 0 against a present one: 0 + 0.25 *
  // 100 = 25. It stays absent only when both sides lack it.
  EXPECT_DOUBLE_EQ(*w1.lerp(w2, 0.25).width, 25);
  EXPECT_FALSE(w1.lerp(w1, 0.5).width.has_value());
}

TEST_F(ThemeTest, NotificationToastLerpMovesEveryKindOfField) {
  ZorvaNotificationToastThemeData a, b;
  b.width = 360;
  b.padding = ZorvaInsets::symmetric(16, 12);
  b.errorColor = argb(0xFFDB0C0B);
  a.errorColor = argb(0x00000000);
  b.textStyle = ZorvaTextStyle::of(14, 500, 20);
  a.textStyle = ZorvaTextStyle::of(10, 500, 20);
  b.shadow = {argb(0x1F000000), QPointF(0, 4), 8};
  // Fields left alone in the first record start from zero, so width 360 halves to 180 and padding
  // 16, 12 to 8, 6. The font size runs from 10 to 14 and meets at 12.
  const auto mid = a.lerp(&b, 0.5);
  EXPECT_DOUBLE_EQ(mid.width, 180);
  EXPECT_EQ(mid.padding, ZorvaInsets::symmetric(8, 6));
  EXPECT_EQ(mid.errorColor, lerpColor(a.errorColor, b.errorColor, 0.5));
  EXPECT_DOUBLE_EQ(*mid.textStyle.fontSize, 12);
  EXPECT_EQ(mid.shadow.offset, QPointF(0, 2));
  EXPECT_DOUBLE_EQ(mid.shadow.blurRadius, 4);
  EXPECT_EQ(a.lerp(nullptr, 0.7), a);
}

TEST_F(ThemeTest, TransparentInteractionColorKeepsHue) {
  // Only the alpha byte goes to zero. Fading towards this colour keeps the hue, where transparent
  // black would pull the channels towards black.
  EXPECT_EQ(zorvaTransparentInteractionColor(argb(0xFF5131E8)).rgba(), 0x005131E8u);
}

TEST_F(ThemeTest, EaseOutCubicIsTheExactBezier) {
  const auto& c = easeOutCubic();
  EXPECT_EQ(c.type(), QEasingCurve::BezierSpline);
  // At x = 0.1 the (0.215, 0.61, 0.355, 1) curve gives 0.2757; Qt's OutCubic
  // gives 0.271.
  EXPECT_NEAR(c.valueForProgress(0.1), 0.2757, 0.001);
  EXPECT_NEAR(easeOut().valueForProgress(0.5), 0.6846, 0.001);
}
