#pragma once

// Minimal: what the user controller asks of the application-icon service.
// The icon feature replaces the default (which does nothing) with its own.

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

namespace zorva {

struct UserModel;

// Re-applies the icon allowed for the user's membership; handles its own failures.
using AppIconSyncForUser = std::function<QCoro::Task<>(std::optional<UserModel>)>;
extern const Provider<AppIconSyncForUser> appIconSyncForUserProvider;

}  // namespace zorva
