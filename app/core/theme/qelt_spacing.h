#pragma once
// Spacing tokens; the marked lengths pass through the width scale, which is 1
// because the root view adapts to the window size itself.
#include "foundation/theme/zorva_values.h"

namespace zorva {

struct QeltSpacing {
  double xs = 4;
  double sm = 8;
  double md = 12;
  double lg = 16;
  double xl = 20;
  double xxl = 24;
  double xxxl = 28;
  double none = 0;

  bool operator==(const QeltSpacing&) const = default;
  QeltSpacing lerp(const QeltSpacing* other, double t) const {
    if (!other) return *this;
    const auto& o = *other;
    auto l = [t](double a, double b) { return ui::lerpDouble(a, b, t); };
    return {l(xs, o.xs),   l(sm, o.sm),   l(md, o.md),     l(lg, o.lg),
            l(xl, o.xl),   l(xxl, o.xxl), l(xxxl, o.xxxl), l(none, o.none)};
  }
};

// The unscaled constants (the text button's padding takes them as written).
inline constexpr double kQeltSpacingSm = 8;
inline constexpr double kQeltSpacingXs = 4;

}  // namespace zorva
