/*
 * Pins the app's design tokens and the way they reach widgets. Colours, spacing, radii and text
 * styles are checked first as plain values and as interpolated records; then AppTheme builds a
 * theme per locale, which is attached to a widget and read back through the lookups of the design
 * system. Further tests cover the digit widths of the font, the reading of a stored theme mode and
 * the scaling of low windows. Most expectations are literal numbers, so a changed token has to be
 * changed here as well.
 */
#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QWidget>

#include "core/theme/app_theme.h"
#include "core/theme/theme_accessor.h"
#include "core/theme/theme_preferences.h"
#include "foundation/theme/zorva_button_theme_data.h"
#include "foundation/theme/zorva_navigation_theme_data.h"
#include "foundation/theme/zorva_notification_toast_theme_data.h"
#include "foundation/theme/zorva_selection_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "platform/ui/screen_adaptation.h"

namespace zorva {
namespace {

TEST(ThemeTokens, ValuesAndOrder) {
  const QeltColorSystem& c = QeltColorSystem::instance();
  std::vector<QRgb> order;
// ZORVA_QELT_COLORS applies the given macro to its colour entries. Here an entry becomes a
// push_back, so the vector holds the values in the order of the list, and a moved, added or
// dropped colour shows in the size or at the ends.
#define ZORVA_TEST_COLOR(name, value) order.push_back(value);
  ZORVA_QELT_COLORS(ZORVA_TEST_COLOR)
#undef ZORVA_TEST_COLOR
  ASSERT_EQ(order.size(), 88u);
  EXPECT_EQ(order.front(), 0xFF000000u);  // black
  EXPECT_EQ(order.back(), 0xFF552300u);   // yellow900
  const std::pair<QColor, QRgb> spot[] = {
      {c.purple500, 0xFF5131E8}, {c.textPrimary, 0xFF1E1C23}, {c.textTertiary, 0xFFA8A7B0},
      {c.red500, 0xFFFF1D14},    {c.cyan600, 0xFF27A5C1},     {c.neutralBlack, 0xFF000000},
      {c.grey400, 0xFF8A8892},   {c.accentPink, 0xFFFC1482},  {c.green500, 0xFF36B836},
  };
  for (const auto& [colour, value] : spot) EXPECT_EQ(colour.rgba(), value);
  // The tokens must be opaque; an alpha of 255 means no transparency.
  for (QRgb v : order) EXPECT_EQ(qAlpha(v), 255);

  const QeltSpacing s;
  // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping and would
  // split the macro's arguments at the commas inside them.
  EXPECT_EQ((std::array{s.xs, s.sm, s.md, s.lg, s.xl, s.xxl, s.xxxl, s.none}),
            (std::array{4.0, 8.0, 12.0, 16.0, 20.0, 24.0, 28.0, 0.0}));
  const QeltRadius r;
  EXPECT_EQ((std::array{r.xs, r.sm, r.md, r.lg, r.full, r.none}),
            (std::array{4.0, 8.0, 12.0, 16.0, 1000.0, 0.0}));
  const AppTextTheme t = AppTextTheme::create({"Manrope"});
  EXPECT_EQ(t.heading1.fontSize, 28);
  EXPECT_EQ(t.heading1.fontWeight, 500);
  // The stored height is a factor of the font size: 32 / 28, about 1.14. lineHeight() gives the
  // product, as for the caption below.
  EXPECT_DOUBLE_EQ(*t.heading1.height, 32.0 / 28);
  EXPECT_EQ(t.caption.lineHeight(), 20);
  EXPECT_TRUE(*t.linkSmall.underline);
  EXPECT_FALSE(*t.body.underline);
  EXPECT_EQ(t.body, t.label);
}

TEST(ThemeTokens, LerpMidpointsAndOtherKinds) {
  QeltSpacing a;
  QeltSpacing b;
  b.xs = 8;
  b.xxxl = 40;
  // Halfway, xs goes from 4 to 8 and gives 6, xxxl from 28 to 40 and gives 34. md is 12 on both
  // sides and stays.
  const QeltSpacing mid = a.lerp(&b, 0.5);
  EXPECT_EQ(mid.xs, 6);
  EXPECT_EQ(mid.xxxl, 34);
  EXPECT_EQ(mid.md, 12);
  // With nothing to blend with, a record gives itself back.
  EXPECT_EQ(a.lerp(nullptr, 0.5), a);
  const QeltRadius radius;
  // Records of different types can't be blended, so the first one is kept. The 0.7 below shows
  // that this also holds past the midpoint.
  EXPECT_EQ(lerpThemeRecord(a, &radius, 0.5), a);
  EXPECT_EQ(lerpThemeRecord(radius, &a, 0.7), radius);

  QeltColorSystem other;
  other.white = QColor(0, 0, 0);
  const QeltColorSystem colours = QeltColorSystem::instance().lerp(&other, 0.5);
  // Halfway between 255 and 0 is 127.5, which comes out as 128.
  EXPECT_EQ(colours.white, QColor(128, 128, 128));
  EXPECT_EQ(colours.purple500, QeltColorSystem::instance().purple500);

  const AppTextTheme small = AppTextTheme::create({"Manrope"});
  const AppTextTheme big = AppTextTheme::create({"Manrope"}, 2.0);
  EXPECT_EQ(*small.lerp(&big, 0.5).title.fontSize, 24);
}

// The Chinese locales add CJK families after Manrope, and the order matters because Qt tries them
// in turn for missing glyphs: Traditional Chinese asks for the TC font before the SC one.
TEST(AppThemeTest, FontFallbacksPerLocale) {
  const std::pair<AppLocale, QStringList> cases[] = {
      {AppLocale::en, {"Manrope"}},
      {AppLocale::ru, {"Manrope"}},
      {AppLocale::zhHans, {"Manrope", "Noto Sans CJK SC"}},
      {AppLocale::zhHant, {"Manrope", "Noto Sans CJK TC", "Noto Sans CJK SC"}},
  };
  for (const auto& [locale, families] : cases) {
    const AppTheme theme = AppTheme::forLocale(locale);
    EXPECT_EQ(theme.fontFamilies(), families);
    const ui::ZorvaTheme built = theme.qeltLightTheme();
    const AppTextTheme* text = built.find<AppTextTheme>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->heading2.fontFamilies, families);
    QStringList asked = families;
    // The style keeps the plain family list, but the QFont made from it asks for "Manrope [ZRVA]"
    // ahead of that list.
    asked.prepend("Manrope [ZRVA]");
    EXPECT_EQ(text->body.font().families(), asked);
  }
}

// The theme is attached to a plain widget and read back through each component's of(), the way
// widgets read it. This covers the step from app tokens to component values; for example, the
// switch track and the filled button both take purple500, 0xFF5131E8.
TEST(AppThemeTest, TheThemeCarriesAppValuesForTheDesignSystem) {
  QWidget w;
  ui::ZorvaTheme::attach(
      &w, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  const auto& sw = ui::ZorvaSwitchThemeData::of(&w);
  EXPECT_EQ(sw.trackWidth, 51);
  EXPECT_EQ(sw.trackHeight, 31);
  EXPECT_EQ(sw.thumbSize, 27);
  EXPECT_EQ(sw.colors.activeTrack.rgba(), 0xFF5131E8u);
  // An alpha of 51 out of 255 is 20 % black; the toast shadow below uses 31, about 12 %.
  EXPECT_EQ(sw.colors.thumbShadow, QColor(0, 0, 0, 51));
  const auto& button = ui::ZorvaButtonThemeData::of(&w);
  EXPECT_EQ(button.filledBackground.rgba(), 0xFF5131E8u);
  EXPECT_EQ(button.animationDuration, std::chrono::milliseconds(100));
  EXPECT_EQ(button.miniSizeStyle.textStyle.fontWeight, 400);
  const auto& text = ui::ZorvaTextButtonThemeData::of(&w);
  EXPECT_EQ(text.padding, ui::ZorvaInsets::symmetric(8, 4));
  EXPECT_EQ(text.hoverElevation, 0);
  const auto& semantic = ui::ZorvaSemanticThemeData::of(&w);
  EXPECT_EQ(semantic.success.rgba(), 0xFF36B836u);
  EXPECT_EQ(semantic.density, ui::ZorvaDensity::compact);
  const auto& checkbox = ui::ZorvaCheckboxThemeData::of(&w);
  EXPECT_EQ(checkbox.radius, 4);
  EXPECT_EQ(checkbox.checkedBorderWidth, 1);
  EXPECT_EQ(ui::ZorvaNavigationRailThemeData::of(&w).labelStyle.color->rgba(), 0xFF44414Cu);
  EXPECT_EQ(colorsOf(&w).white.rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(spacingOf(&w).xl, 20);
  const auto* toast = ui::ZorvaTheme::of(&w).find<ui::ZorvaNotificationToastThemeData>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->width, 360);
  EXPECT_EQ(toast->padding, ui::ZorvaInsets::symmetric(16, 12));
  EXPECT_EQ(toast->margin, ui::ZorvaInsets::symmetric(20, 12));
  EXPECT_EQ(toast->errorColor.rgba(), 0xFFDB0C0Bu);
  EXPECT_EQ(toast->textStyle.color->rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(toast->shadow, (ui::ZorvaBoxShadow{QColor(0, 0, 0, 31), QPointF(0, 4), 8}));
  QWidget outside;
  // This theme has no app records in it. Asking for the text tokens then throws instead of falling
  // back to defaults, so a screen without the app theme fails loudly.
  ui::ZorvaTheme::attach(&outside, std::make_shared<ui::ZorvaTheme>());
  EXPECT_THROW(textOf(&outside), std::logic_error);
}

TEST(AppThemeTest, DigitsHaveEqualWidthsInEveryWeight) {
  const AppTextTheme t = AppTextTheme::create({"Manrope"});
  for (const AppTextStyle& style : {t.body, t.title, t.heading1, t.caption}) {
    const QFontMetricsF m(style.font());
    // QFontInfo tells which font is really in use, not which was asked for. Without this check, a
    // substitute with equal digits could pass the width test.
    EXPECT_EQ(QFontInfo(style.font()).family(), "Manrope [ZRVA]");
    const double one = m.horizontalAdvance('1');
    for (QChar d : QString("0234567890"))
      EXPECT_DOUBLE_EQ(m.horizontalAdvance(d), one) << d.toLatin1() << " at weight " << *style.fontWeight;
  }
}

TEST(ThemeModeTest, StoredTextsAndDark) {
  // Texts match exactly, including case: "Dark" isn't "dark" and falls back to system, as does a
  // setting that was not stored.
  const std::pair<std::optional<QString>, AppThemeMode> cases[] = {
      {std::nullopt, AppThemeMode::system}, {"system", AppThemeMode::system}, {"light", AppThemeMode::light},
      {"dark", AppThemeMode::dark},         {"Dark", AppThemeMode::system},   {"", AppThemeMode::system},
  };
  for (const auto& [stored, mode] : cases) EXPECT_EQ(themeModeFromStored(stored), mode);
}

TEST(ScreenAdaptationTest, HeightFactorInLowWindows) {
  // Below a height of 700 the factor is 700 / height: 600 gives about 1.17 and 350 gives 2. From
  // 700 upwards it stays at 1, and the width has no influence, as the 420 wide window shows.
  const std::pair<QSizeF, double> cases[] = {
      {{1280, 600}, 700.0 / 600}, {{1280, 800}, 1.0}, {{420, 860}, 1.0}, {{960, 700}, 1.0}, {{800, 350}, 2.0},
  };
  for (const auto& [size, factor] : cases) {
    const ScreenAdaptation a(size, size, true);
    EXPECT_DOUBLE_EQ(a.heightFactor(), factor) << size.height();
    EXPECT_DOUBLE_EQ(a.widthFactor(), 1.0);
    EXPECT_DOUBLE_EQ(a.textFactor(), 1.0);
  }
}

}  // namespace
}  // namespace zorva
