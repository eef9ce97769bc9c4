#pragma once
// Leaving the route that shows a view: its dialog or sheet when it lives in
// one, else the router's topmost page. An explicit pop (the back and close
// buttons) is never refused; a polite one asks mayPopRoute first.
#include <functional>

#include "platform/router/pop_guard.h"

class QWidget;

namespace zorva {

bool popCurrentRoute(const QWidget* context);
// Tests and hosts without a router replace the router step.
void setRoutePopHandler(std::function<bool(const QWidget*)> handler);

}  // namespace zorva
