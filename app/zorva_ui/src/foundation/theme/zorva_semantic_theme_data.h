/*
 * Declares the colours, focus ring, timing, density and text styles that components share. The
 * initialisers are the package defaults, because themeRecordOf hands out a default-constructed
 * record when a theme carries none. A theme stores the record as a whole, so a partial change
 * starts from a copy with the other fields filled in.
 */
#pragma once
// The shared semantic tokens that components and screens read.
#include <QEasingCurve>
#include <optional>

#include "foundation/theme/zorva_curves.h"
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

enum class ZorvaDensity { compact, comfortable };

struct ZorvaSemanticThemeData {
  // The accent gets darker from rest to hover to pressed, and the focus ring repeats the resting
  // value. A new accent therefore means setting four fields.
  QColor accent = argb(0xFF5131E8);
  QColor accentHover = argb(0xFF4224C4);
  QColor accentPressed = argb(0xFF3518A1);
  QColor surface = argb(0xFFFFFFFF);
  QColor hoverBackground = argb(0xFFF9F9F9);
  QColor pressedBackground = argb(0xFFE7E6EA);
  QColor inverseHover = argb(0xFF302E38);
  QColor inversePressed = argb(0xFF44414C);
  QColor surfaceSubtle = argb(0xFFF9F9F9);
  QColor textPrimary = argb(0xFF1E1C23);
  QColor textSecondary = argb(0xFF44414C);
  QColor textTertiary = argb(0xFFA8A7B0);
  QColor border = argb(0xFFE7E6EA);
  QColor success = argb(0xFF20B738);
  QColor focusRingColor = argb(0xFF5131E8);
  double focusRingWidth = 2.0;
  double focusRingRadius = 8.0;
  Duration interactionDuration = std::chrono::milliseconds(100);
  QEasingCurve interactionCurve = easeOutCubic();
  ZorvaDensity density = ZorvaDensity::comfortable;
  ZorvaTextStyle bodyTextStyle = ZorvaTextStyle::of(14, 500, 20);
  ZorvaTextStyle labelTextStyle = ZorvaTextStyle::of(14, 600, 18);

  static const ZorvaSemanticThemeData& of(const QWidget* context);

  // Zero when the platform asks for animations to be disabled; else the
  // override when given; else interactionDuration.
  Duration effectiveInteractionDuration(const QWidget* context,
                                        std::optional<Duration> override = std::nullopt) const;

  ZorvaSemanticThemeData lerp(const ZorvaSemanticThemeData* other, double t) const;
};

}  // namespace zorva::ui
