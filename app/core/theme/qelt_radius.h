#pragma once
// Corner radii; `full` rounds any box completely and is never scaled.
#include "foundation/theme/zorva_values.h"

namespace zorva {

struct QeltRadius {
  double xs = 4;
  double sm = 8;
  double md = 12;
  double lg = 16;
  double full = 1000;
  double none = 0;

  bool operator==(const QeltRadius&) const = default;
  QeltRadius lerp(const QeltRadius* other, double t) const {
    if (!other) return *this;
    const auto& o = *other;
    auto l = [t](double a, double b) { return ui::lerpDouble(a, b, t); };
    return {l(xs, o.xs), l(sm, o.sm), l(md, o.md), l(lg, o.lg), l(full, o.full), l(none, o.none)};
  }
};

}  // namespace zorva
