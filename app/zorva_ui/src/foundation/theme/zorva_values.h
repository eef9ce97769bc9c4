/*
 * Supplies the small value types and blending functions from which the theme records are built. t
 * is 0 at the first value and 1 at the second; the plain number blend does not limit it, while
 * colour channels are clamped.
 */
#pragma once
// Value types shared by every theme record: colours, insets, durations and
// their interpolation.
#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace zorva::ui {

using Duration = std::chrono::microseconds;

inline double lerpDouble(double a, double b, double t) { return a + (b - a) * t; }

// Every channel moves linearly and is rounded to the nearest integer.
inline QColor lerpColor(const QColor& a, const QColor& b, double t) {
  // Clamping keeps channels valid when t lies outside 0 to 1. From 0 to 255 at t = 0.5, 127.5 is
  // rounded to 128.
  auto ch = [t](int x, int y) { return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()),
                ch(a.alpha(), b.alpha()));
}

// fromRgba keeps the top byte as alpha; constructing a QColor from the number directly would make
// it opaque.
inline QColor argb(quint32 v) { return QColor::fromRgba(v); }

// The resting value of a hover or press layer: the same hue, fully transparent.
inline QColor zorvaTransparentInteractionColor(const QColor& c) {
  QColor r = c;
  r.setAlpha(0);
  return r;
}

// Blends the count of microseconds and rounds it to a whole one.
inline Duration lerpDuration(Duration a, Duration b, double t) {
  return Duration(
      std::llround(lerpDouble(static_cast<double>(a.count()), static_cast<double>(b.count()), t)));
}

inline std::optional<Duration> lerpOptionalDuration(std::optional<Duration> a, std::optional<Duration> b,
                                                    double t) {
  // Two set values blend. If either is unset there is no number to blend with, so the result jumps
  // at the midpoint and may be empty.
  if (a && b) return lerpDuration(*a, *b, t);
  return t < 0.5 ? a : b;
}

struct ZorvaInsets {
  double left = 0, top = 0, right = 0, bottom = 0;
  static constexpr ZorvaInsets all(double v) { return {v, v, v, v}; }
  // Takes horizontal first: symmetric(16, 12) gives 16 left and right, 12 top and bottom.
  static constexpr ZorvaInsets symmetric(double h, double v) { return {h, v, h, v}; }
  double horizontal() const { return left + right; }
  double vertical() const { return top + bottom; }
  QMarginsF margins() const { return QMarginsF(left, top, right, bottom); }
  bool operator==(const ZorvaInsets&) const = default;
  static ZorvaInsets lerp(const ZorvaInsets& a, const ZorvaInsets& b, double t) {
    return {lerpDouble(a.left, b.left, t), lerpDouble(a.top, b.top, t), lerpDouble(a.right, b.right, t),
            lerpDouble(a.bottom, b.bottom, t)};
  }
};

struct ZorvaBoxShadow {
  QColor color = Qt::transparent;
  QPointF offset;
  double blurRadius = 0;
  bool operator==(const ZorvaBoxShadow&) const = default;
  static ZorvaBoxShadow lerp(const ZorvaBoxShadow& a, const ZorvaBoxShadow& b, double t) {
    return {lerpColor(a.color, b.color, t), a.offset + (b.offset - a.offset) * t,
            lerpDouble(a.blurRadius, b.blurRadius, t)};
  }
};

}  // namespace zorva::ui
