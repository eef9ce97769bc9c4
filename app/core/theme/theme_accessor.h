#pragma once
// The four token records as seen from a widget. A widget outside the
// application's theme has none of them, and asking is a programming error.
#include <stdexcept>
#include <type_traits>

#include "core/theme/app_text_theme.h"
#include "core/theme/qelt_color_system.h"
#include "core/theme/qelt_radius.h"
#include "core/theme/qelt_spacing.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva {

template <class T>
const T& requireThemeRecord(const QWidget* widget) {
  const T* r = ui::ZorvaTheme::of(widget).find<T>();
  if (!r) throw std::logic_error(std::string("theme record missing: ") + typeid(T).name());
  return *r;
}

inline const QeltColorSystem& colorsOf(const QWidget* w) { return requireThemeRecord<QeltColorSystem>(w); }
inline const QeltSpacing& spacingOf(const QWidget* w) { return requireThemeRecord<QeltSpacing>(w); }
inline const AppTextTheme& textOf(const QWidget* w) { return requireThemeRecord<AppTextTheme>(w); }
inline const QeltRadius& radiusOf(const QWidget* w) { return requireThemeRecord<QeltRadius>(w); }

// A theme change interpolates record by record; a record of another kind
// leaves the first one as it is.
template <class T, class U>
T lerpThemeRecord(const T& a, const U* b, double t) {
  if constexpr (std::is_same_v<T, U>)
    return a.lerp(b, t);
  else
    return a;
}

}  // namespace zorva
