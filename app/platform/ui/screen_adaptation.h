#pragma once
// Screen-size adaptation: design lengths scaled to the window. The root view
// makes the window itself the design size, so widths and texts scale by 1;
// in split-screen mode heights scale by max(h, 700) / h, which only grows
// lengths in windows lower than 700.
#include <QSizeF>

namespace zorva {

class ScreenAdaptation {
 public:
  static constexpr double kSplitScreenMinHeight = 700;

  ScreenAdaptation() = default;
  ScreenAdaptation(QSizeF designSize, QSizeF windowSize, bool splitScreenMode = true)
      : design_(designSize), window_(windowSize), splitScreen_(splitScreenMode) {}

  double widthFactor() const;
  double heightFactor() const;
  // Font sizes follow the width factor.
  double textFactor() const { return widthFactor(); }

  double w(double length) const { return length * widthFactor(); }
  double h(double length) const { return length * heightFactor(); }
  double sp(double size) const { return size * textFactor(); }

  QSizeF designSize() const { return design_; }
  QSizeF windowSize() const { return window_; }

  // The application's current adaptation, set by the root view.
  static const ScreenAdaptation& current();
  static void setCurrent(const ScreenAdaptation& adaptation);

 private:
  QSizeF design_{1, 1};
  QSizeF window_{1, 1};
  bool splitScreen_ = true;
};

}  // namespace zorva
