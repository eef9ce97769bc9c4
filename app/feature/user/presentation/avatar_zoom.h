#pragma once
// The desktop avatar dialog's zoom slider against the editor's total scale:
// the slider's 0 is a base scale, its 1 always the maximum of 8.
#include <algorithm>

namespace zorva {

inline constexpr double kAvatarMaxScale = 8.0;

// The editor scale for slider position t (clamped to 0..1).
inline double avatarScaleForZoom(double base, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return base + (kAvatarMaxScale - base) * t;
}

// The slider position for an editor scale; 0 when the base leaves no room.
inline double avatarZoomForScale(double base, double totalScale) {
  const double room = kAvatarMaxScale - base;
  if (room <= 0) return 0;
  return std::clamp((totalScale - base) / room, 0.0, 1.0);
}

}  // namespace zorva
