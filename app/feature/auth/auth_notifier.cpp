/*
 * Works out the sign-in state from two stored tokens and publishes it through a provider.
 */
#include "feature/auth/auth_notifier.h"

#include "core/secure_storage/secure_storage.h"

namespace zorva {
namespace {
// An empty token counts as missing. The storage pointer is held by value, so it stays valid while
// the read is suspended.
QCoro::Task<bool> hasToken(std::shared_ptr<ISecureStorage> storage, QString key) {
  try {
    auto read = storage->read(key);  // named: see the note on co_await arguments in bootstrap
    const std::optional<QString> value = co_await std::move(read);
    co_return value.has_value() && !value->isEmpty();
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<AuthState> readAuthState(Ref ref) {
  auto storage = ref.read(secureStorageProvider);
  // Both lookups are started before either is awaited, so they can overlap.
  auto access = hasToken(storage, "accessToken");
  auto refresh = hasToken(storage, "refreshToken");
  const bool a = co_await std::move(access);
  const bool r = co_await std::move(refresh);
  co_return AuthState{a && r};
}
}  // namespace

const FutureProvider<AuthState> authNotifierProvider("authNotifierProvider", readAuthState,
                                                     Lifetime::keepAlive);

}  // namespace zorva
