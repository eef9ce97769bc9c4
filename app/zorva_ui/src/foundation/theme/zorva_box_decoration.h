#pragma once
// A box decoration: fill colour or gradient, border, corner radius and shadows.
#include <QPainter>
#include <optional>
#include <vector>

#include "foundation/theme/zorva_values.h"

namespace zorva::ui {

struct ZorvaBoxDecoration {
  std::optional<QColor> color;
  std::vector<QColor> gradient;  // left to right; empty means none
  std::optional<QColor> borderColor;
  double borderWidth = 0;
  double radius = 0;
  std::vector<ZorvaBoxShadow> shadows;
  bool operator==(const ZorvaBoxDecoration&) const = default;

  bool hasGradient() const { return !gradient.empty(); }
  void paint(QPainter& p, const QRectF& box) const;
  static ZorvaBoxDecoration lerp(const ZorvaBoxDecoration& a, const ZorvaBoxDecoration& b, double t);
};

}  // namespace zorva::ui
