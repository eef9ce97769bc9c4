#pragma once
// The size class of a window: desktop width from 960 logical pixels, the
// large-screen scale from 600 x 600.
#include <QSizeF>

class QWidget;

namespace zorva {

struct QeltWindowSizeClass {
  static constexpr double kDesktopWidth = 960;
  static constexpr double kLargeScreenSide = 600;

  QSizeF size;

  // The logical size of the context's window; without a context, that of the
  // primary screen.
  static QeltWindowSizeClass fromContext(const QWidget* context);
  static QeltWindowSizeClass fromSize(QSizeF size) { return {size}; }

  bool isDesktopWidth() const { return size.width() >= kDesktopWidth; }
  bool useLargeScreenScale() const { return size.width() >= kLargeScreenSide && size.height() >= kLargeScreenSide; }
  bool operator==(const QeltWindowSizeClass&) const = default;
};

}  // namespace zorva
