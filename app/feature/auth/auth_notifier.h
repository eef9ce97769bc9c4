#pragma once

#include "platform/state/async_providers.h"

namespace zorva {

struct AuthState {
  bool isAuthenticated = false;
  bool operator==(const AuthState&) const = default;
};

// Minimal: signed in when both tokens are in secure storage; a failed read
// counts as a missing token. The session feature replaces it.
extern const FutureProvider<AuthState> authNotifierProvider;

}  // namespace zorva
