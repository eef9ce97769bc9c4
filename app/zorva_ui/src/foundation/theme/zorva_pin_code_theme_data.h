/*
 * Holds the default look of the PIN entry in one flat record, read through of() and blended
 * through lerp().
 */
#pragma once
// Theme record of the PIN code entry.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaPinCodeThemeData {
  QColor background = argb(0xFFFFFFFF);
  QColor border = argb(0xFFC7C6CD);
  QColor activeBorder = argb(0xFF5131E8);
  QColor digitColor = argb(0xFF1E1C23);
  // Built directly and not through of(), whose third argument takes values such as 20 where this
  // one has 1.2.
  ZorvaTextStyle digitStyle{20.0, 600, 1.2, std::nullopt, std::nullopt};
  ZorvaTextStyle resendStyle = ZorvaTextStyle::of(14, 500, 20);
  QColor resendColor = argb(0xFFA8A7B0);
  // Six boxes of digitSize, for example, take 288 of this width and leave 47 for the spaces
  // between them.
  double maxWidth = 335.0;
  double digitSize = 48.0;
  double radius = 8.0;
  double borderWidth = 1.0;
  double caretHeight = 20.0;
  double caretWidth = 1.0;
  Duration animationDuration = std::chrono::milliseconds(100);
  double footerGap = 12.0;
  static const ZorvaPinCodeThemeData& of(const QWidget* c);
  ZorvaPinCodeThemeData lerp(const ZorvaPinCodeThemeData* other, double t) const;
};

}  // namespace zorva::ui
