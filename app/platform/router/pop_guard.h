#pragma once
// A polite back (the mouse's back button, Alt+Left, a page's own back
// gesture) asks the route first; an explicit pop by code is never refused.
class QWidget;

namespace zorva {

// The property a view sets on itself while it refuses a polite pop.
inline constexpr const char* kRefusesPopProperty = "zorvaRefusesPop";

// False while the route, or a view inside it, refuses to let it go.
bool mayPopRoute(const QWidget* route);

}  // namespace zorva
