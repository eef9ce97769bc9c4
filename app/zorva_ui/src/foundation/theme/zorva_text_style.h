#pragma once
// A text style: unset attributes inherit from the ambient style.
#include <QColor>
#include <QFont>
#include <optional>

namespace zorva::ui {

struct ZorvaTextStyle {
  std::optional<double> fontSize;
  std::optional<int> fontWeight;
  std::optional<double> height;  // line height as a factor of the font size
  std::optional<QColor> color;
  std::optional<bool> underline;

  static ZorvaTextStyle of(double size, std::optional<int> weight, double lineHeight) {
    return {size, weight, lineHeight / size, std::nullopt, std::nullopt};
  }
  ZorvaTextStyle withColor(const QColor& c) const {
    auto s = *this;
    s.color = c;
    return s;
  }
  ZorvaTextStyle withWeight(int w) const {
    auto s = *this;
    s.fontWeight = w;
    return s;
  }
  // Attributes of `other` that are set win over this style's.
  ZorvaTextStyle merge(const ZorvaTextStyle& other) const;

  double effectiveSize() const { return fontSize.value_or(14.0); }
  double lineHeight() const { return effectiveSize() * height.value_or(1.4285714285714286); }
  QFont font() const;

  bool operator==(const ZorvaTextStyle&) const = default;
  static ZorvaTextStyle lerp(const ZorvaTextStyle& a, const ZorvaTextStyle& b, double t);
};

}  // namespace zorva::ui
