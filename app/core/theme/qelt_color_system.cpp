/*
 * Blends two colour records field by field, with a null partner giving back this record unchanged,
 * and holds the single shared palette.
 */
#include "core/theme/qelt_color_system.h"

namespace zorva {

QeltColorSystem QeltColorSystem::lerp(const QeltColorSystem* other, double t) const {
  if (!other) return *this;
  QeltColorSystem r;
#define ZORVA_QELT_COLOR_LERP(name, value) r.name = ui::lerpColor(name, other->name, t);
  ZORVA_QELT_COLORS(ZORVA_QELT_COLOR_LERP)
#undef ZORVA_QELT_COLOR_LERP
  return r;
}

const QeltColorSystem& QeltColorSystem::instance() {
  static const QeltColorSystem colors;
  return colors;
}

}  // namespace zorva
