/*
 * Pairs the signed-in flag with an optional logout reason, compared member by member.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

struct AuthState {
  bool isAuthenticated = false;
  std::optional<LogoutReason> logoutReason;

  bool operator==(const AuthState&) const = default;
  QString toString() const;
};

}  // namespace zorva
