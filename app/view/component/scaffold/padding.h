#pragma once
// The bottom distance of page content: the larger of 20 and the window's
// bottom safe inset plus 8 (a desktop window has no inset).
class QWidget;

namespace zorva {

double getPaddingBottom(const QWidget* context, double bottomSafeInset = 0);

}  // namespace zorva
