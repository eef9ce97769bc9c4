#pragma once
// Leaving the route that shows a view: its dialog or sheet when it lives in
// one, else the router's topmost page. An explicit pop (the back and close
// buttons) is never refused; a polite one asks mayPopRoute first.
#include <functional>

class QWidget;

namespace zorva {

bool popCurrentRoute(const QWidget* context);
// False while a loading overlay inside the route refuses to let it go.
bool mayPopRoute(const QWidget* route);
// Tests and hosts without a router replace the router step.
void setRoutePopHandler(std::function<bool(const QWidget*)> handler);

// The property a view sets on itself while it refuses a polite pop.
inline constexpr const char* kRefusesPopProperty = "zorvaRefusesPop";

}  // namespace zorva
