#pragma once

// What the user controller and the sign-out ask of the application-icon
// service. The composition root binds it; there is no default.

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "feature/user/data/user_model.h"
#include "platform/state/provider.h"

namespace zorva {

// Re-applies the icon allowed for the user's membership; handles its own failures.
using AppIconSyncForUser = std::function<QCoro::Task<>(std::optional<UserModel>)>;
extern const Provider<AppIconSyncForUser> appIconSyncForUserProvider;

}  // namespace zorva
