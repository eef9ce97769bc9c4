/*
 * Takes both distances from the context widget's theme spacing and returns the larger result.
 */
#include "view/component/scaffold/padding.h"

#include <algorithm>

#include "core/theme/theme_accessor.h"

namespace zorva {

double getPaddingBottom(const QWidget* context, double bottomSafeInset) {
  const auto& s = spacingOf(context);
  return std::max(s.xl, bottomSafeInset + s.sm);
}

}  // namespace zorva
