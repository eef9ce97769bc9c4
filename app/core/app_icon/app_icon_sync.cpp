/*
 * Supplies the default icon sync, a coroutine that finishes at once, so callers can await the
 * provider's function without checking whether one is set.
 */
#include "core/app_icon/app_icon_sync.h"

#include "feature/user/data/user_model.h"

namespace zorva {
namespace {
// Taking the optional by value needs the complete UserModel, hence the include above.
QCoro::Task<> keepIcon(std::optional<UserModel>) { co_return; }
}  // namespace

const Provider<AppIconSyncForUser> appIconSyncForUserProvider("appIconSyncForUserProvider",
                                                              [](Ref) -> AppIconSyncForUser {
                                                                return keepIcon;
                                                              });

}  // namespace zorva
