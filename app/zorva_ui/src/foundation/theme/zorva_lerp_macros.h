#pragma once
// Shorthands for field-by-field interpolation inside a record's lerp, where
// `o` is the other record, `t` the position and `r` the result.
#define ZLC(f) r.f = ::zorva::ui::lerpColor(f, o.f, t)
#define ZLD(f) r.f = ::zorva::ui::lerpDouble(f, o.f, t)
#define ZLS(f) r.f = ::zorva::ui::ZorvaTextStyle::lerp(f, o.f, t)
#define ZLI(f) r.f = ::zorva::ui::ZorvaInsets::lerp(f, o.f, t)
#define ZLT(f) r.f = ::zorva::ui::lerpDuration(f, o.f, t)
