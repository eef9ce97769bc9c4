/*
 * Assembles the application's light theme for a locale. The locale first decides the font
 * fallbacks, then qeltLightTheme() gathers one record per component into a ui::ZorvaTheme and
 * returns it by value. The helper functions each start from a default-constructed record and
 * overwrite only the values that differ, so an untouched field keeps the design system's default.
 * Colours are written as literals that often equal a QeltColorSystem token, and changing the token
 * does not change them here.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_text_theme.h"
#include "core/theme/qelt_color_system.h"
#include "core/theme/qelt_radius.h"
#include "core/theme/qelt_spacing.h"
#include "foundation/theme/zorva_button_theme_data.h"
#include "foundation/theme/zorva_display_theme_data.h"
#include "foundation/theme/zorva_input_theme_data.h"
#include "foundation/theme/zorva_modal_theme_data.h"
#include "foundation/theme/zorva_navigation_theme_data.h"
#include "foundation/theme/zorva_notification_toast_theme_data.h"
#include "foundation/theme/zorva_pin_code_theme_data.h"
#include "foundation/theme/zorva_segment_tab_theme_data.h"
#include "foundation/theme/zorva_selection_theme_data.h"
#include "foundation/theme/zorva_selector_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_upload_picture_theme_data.h"

namespace zorva {

using ui::argb;
using namespace std::chrono_literals;

// English and Russian leave the fallback list empty. Traditional Chinese lists its own family
// before the simplified one, because the order is the order of preference: a glyph is looked for
// in the simplified family only when the earlier ones lack it.
AppTheme AppTheme::forLocale(AppLocale locale) {
  AppTheme t;
  switch (locale) {
    case AppLocale::zhHans:
      t.fontFamilyFallback = {kNotoSansSc};
      break;
    case AppLocale::zhHant:
      t.fontFamilyFallback = {kNotoSansTc, kNotoSansSc};
      break;
    case AppLocale::en:
    case AppLocale::ru:
      break;
  }
  return t;
}

// The primary family comes first so that Latin text and digits are not drawn from a CJK font;
// zhHant yields Manrope, Noto Sans CJK TC, Noto Sans CJK SC.
QStringList AppTheme::fontFamilies() const { return QStringList{fontFamily} + fontFamilyFallback; }

namespace {

// Here the line is a height such as 20 for size 14, unlike appBaseStyle(), which takes the ratio
// 20.0 / 14. Underline is only ever switched on, so without it the value from of() stands.
ui::ZorvaTextStyle makeTextStyle(double size, int weight, double line, bool underline = false) {
  auto s = ui::ZorvaTextStyle::of(size, weight, line);
  if (underline) s.underline = true;
  return s;
}

ui::ZorvaSemanticThemeData appSemantic() {
  ui::ZorvaSemanticThemeData d;
  d.success = argb(0xFF36B836);
  d.density = ui::ZorvaDensity::compact;
  d.bodyTextStyle = makeTextStyle(14, 500, 20);
  d.labelTextStyle = makeTextStyle(14, 600, 18);
  return d;
}

ui::ZorvaNotificationToastThemeData appNotificationToast() {
  ui::ZorvaNotificationToastThemeData d;
  d.width = 360;
  d.minHeight = 44;
  d.padding = ui::ZorvaInsets::symmetric(16, 12);
  d.margin = ui::ZorvaInsets::symmetric(20, 12);
  d.iconSize = 20;
  d.iconSpacing = 8;
  d.borderRadius = 8;
  d.successColor = argb(0xFF36B836);
  d.errorColor = argb(0xFFDB0C0B);
  d.warningColor = argb(0xFFFFC800);
  d.infoColor = argb(0xFF44414C);
  d.textStyle = makeTextStyle(14, 500, 20).withColor(Qt::white);
  // The alpha is 12 percent of 255, that is 30.6, rounded to 31.
  d.shadow = {QColor(0, 0, 0, qRound(255 * 0.12)), QPointF(0, 4), 8};
  return d;
}

// Both label styles are derived from the record's own defaults, so their size, weight and line
// height survive and only the colour is replaced.
ui::ZorvaNavigationRailThemeData appNavigationRail() {
  ui::ZorvaNavigationRailThemeData d;
  d.labelStyle = d.labelStyle.withColor(argb(0xFF44414C));
  d.selectedLabelStyle = d.selectedLabelStyle.withColor(argb(0xFF1E1C23));
  return d;
}

ui::ZorvaButtonThemeData appButton() {
  ui::ZorvaButtonThemeData d;
  d.filledBackground = argb(0xFF5131E8);
  d.filledDisabledBackground = argb(0xFFE7E6EA);
  d.filledDisabledForeground = argb(0xFFA8A7B0);
  d.animationDuration = 100ms;
  // Just the weight of the mini size's text is changed; the rest of that size style keeps its
  // defaults.
  d.miniSizeStyle.textStyle.fontWeight = 400;
  return d;
}

ui::ZorvaTextButtonThemeData appTextButton() {
  ui::ZorvaTextButtonThemeData d;
  d.pressedBackground = argb(0xFFE7E6EA);
  // A transparent shadow together with zero elevations keeps the button flat while hovered and
  // pressed.
  d.shadowColor = Qt::transparent;
  d.hoverElevation = 0;
  d.pressedElevation = 0;
  d.padding = ui::ZorvaInsets::symmetric(kQeltSpacingSm, kQeltSpacingXs);
  return d;
}

ui::ZorvaLinkButtonThemeData appLinkButton() {
  ui::ZorvaLinkButtonThemeData d;
  d.foreground = argb(0xFF316EE8);
  d.hoverForeground = argb(0xFF1841A1);
  d.iconSize = 20;
  // Sizes, weight, line heights and underline match linkSmall, link and linkLarge in the
  // ZORVA_APP_TEXT_STYLES table; the two sets are written separately and have to be changed
  // together.
  d.smallTextStyle = makeTextStyle(12, 500, 20, true);
  d.mediumTextStyle = makeTextStyle(14, 500, 20, true);
  d.largeTextStyle = makeTextStyle(16, 500, 24, true);
  return d;
}

ui::ZorvaCheckboxThemeData appCheckbox() {
  ui::ZorvaCheckboxThemeData d;
  d.colors.checkedFill = argb(0xFF5131E8);
  d.colors.disabledCheckedFill = argb(0xFFEFEEFD);
  d.colors.uncheckedBorder = argb(0xFFC7C6CD);
  d.colors.disabledText = argb(0xFFA8A7B0);
  d.radius = 4;
  d.checkedBorderWidth = 1;
  return d;
}

ui::ZorvaCardThemeData appCard() {
  ui::ZorvaCardThemeData d;
  d.animationDuration = 100ms;
  return d;
}

ui::ZorvaListItemThemeData appListItem() {
  ui::ZorvaListItemThemeData d;
  d.colors.pressedBackground = argb(0xFFF9F9F9);
  d.animationDuration = 100ms;
  return d;
}

ui::ZorvaSelectorThemeData appSelector() {
  ui::ZorvaSelectorThemeData d;
  d.labelStyle.fontWeight = 500;
  return d;
}

ui::ZorvaSwitchThemeData appSwitch() {
  ui::ZorvaSwitchThemeData d;
  // The sizes depend on each other: the thumb of 27 plus an inset of 2 on both sides gives the
  // track height of 31.
  d.trackWidth = 51;
  d.trackHeight = 31;
  d.thumbSize = 27;
  d.trackBorderWidth = 2;
  d.thumbInset = 2;
  d.thumbBorderWidth = 0;
  d.thumbShadowBlur = 2;
  d.colors.activeTrack = argb(0xFF5131E8);
  d.colors.inactiveTrack = argb(0xFFE7E6EA);
  d.colors.disabledActiveTrack = argb(0xFFEFEEFD);
  d.colors.disabledInactiveTrack = argb(0xFFF9F9F9);
  d.colors.thumb = argb(0xFFFFFFFF);
  // Alpha 51 out of 255 is a black at 20 percent.
  d.colors.thumbShadow = QColor(0, 0, 0, 51);
  d.colors.inactiveThumbBorder = argb(0xFFE7E6EA);
  d.colors.disabledActiveThumbBorder = argb(0xFFD7D3FA);
  d.colors.disabledInactiveThumbBorder = argb(0xFFF9F9F9);
  d.thumbDuration = 180ms;
  return d;
}

ui::ZorvaTextAreaThemeData appTextArea() {
  ui::ZorvaTextAreaThemeData d;
  d.background = argb(0xFFFFFFFF);
  d.border = argb(0xFFC7C6CD);
  d.activeBorder = argb(0xFF5131E8);
  d.text = argb(0xFF1E1C23);
  d.placeholder = argb(0xFFC7C6CD);
  d.label = argb(0xFF1E1C23);
  d.requiredMark = argb(0xFFFF1D14);
  d.textStyle = makeTextStyle(14, 500, 20);
  d.labelStyle = makeTextStyle(14, 600, 18);
  d.requiredMarkStyle = makeTextStyle(14, 500, 18);
  d.minHeight = 88;
  d.contentPadding = {12, 8, 12, 8};
  d.radius = 8;
  d.borderWidth = 1;
  d.lengthA = 18;
  d.lengthB = 4;
  d.lengthC = 4;
  // Equal to the line height of textStyle above, so the two belong together when either changes.
  d.cursorHeight = 20;
  d.cursorWidth = 1.25;
  d.cursorRadius = 1000;
  return d;
}

}  // namespace

// Of the records set here, the locale's font families are passed only to AppTextTheme.
ui::ZorvaTheme AppTheme::qeltLightTheme() const {
  const QStringList families = fontFamilies();
  ui::ZorvaTheme theme;
  theme.set(AppToolkitTheme{});
  // Attached in this order; the lookup is by type, the order only documents.
  theme.set(AppTextTheme::create(families));
  // The token record and the component records are independent entries: a widget reading colours
  // through colorsOf() gets these tokens, not the component colours set below.
  theme.set(QeltColorSystem::instance());
  theme.set(appSemantic());
  theme.set(appNotificationToast());
  theme.set(appNavigationRail());
  theme.set(ui::ZorvaAvatarThemeData{});
  theme.set(appButton());
  theme.set(appLinkButton());
  theme.set(appTextButton());
  theme.set(ui::ZorvaBreadcrumbThemeData{});
  theme.set(appCheckbox());
  theme.set(appCard());
  theme.set(ui::ZorvaInputThemeData{});
  theme.set(appTextArea());
  theme.set(ui::ZorvaPinCodeThemeData{});
  theme.set(appListItem());
  theme.set(ui::ZorvaModalThemeData{});
  theme.set(ui::ZorvaRadioThemeData{});
  theme.set(ui::ZorvaTabThemeData{});
  theme.set(ui::ZorvaUploadPictureThemeData{});
  theme.set(ui::ZorvaSegmentControlThemeData{});
  theme.set(appSelector());
  theme.set(appSwitch());
  theme.set(QeltSpacing{});
  theme.set(QeltRadius{});
  return theme;
}

}  // namespace zorva
