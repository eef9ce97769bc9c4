/*
 * Renders the sign-in state as one line of text, printing null for an absent reason.
 */
#include "core/network/auth_state.h"

namespace zorva {

QString AuthState::toString() const {
  return QStringLiteral("AuthState(isAuthenticated: %1, logoutReason: %2)")
      .arg(isAuthenticated ? "true" : "false",
           logoutReason ? enumText(*logoutReason) : QStringLiteral("null"));
}

}  // namespace zorva
