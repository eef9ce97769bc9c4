// The network layer's warm-up hook, served by the user service.
#include "core/error/app_failures.h"
#include "core/network/token_refresh_controller.h"
#include "feature/user/data/user_service.h"

namespace zorva {
namespace {

// Takes its parameters by value because the coroutine frame must hold them across the wait, when
// the caller's own copies may be gone.
QCoro::Task<Result<std::optional<RefreshTokenResponse>>> warmUp(Ref ref, CacheWarmupRequest request,
                                                                int revision) {
  std::shared_ptr<UserService> service;
  try {
    // Creating the service can throw; that becomes an error result, so the caller handles it like
    // a failed call. The try block does not cover the warm-up itself.
    service = ref.read(userServiceProvider);
  } catch (...) {
    co_return Error<std::optional<RefreshTokenResponse>>(
        std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(std::current_exception())));
  }
  // The local service pointer keeps the service alive until the awaited call ends.
  auto call = service->triggerCacheWarmup(request, AuthSessionScope{revision});
  co_return co_await std::move(call);
}

}  // namespace

const Provider<CacheWarmupCall> cacheWarmupCallProvider("cacheWarmupCallProvider",
                                                        [](Ref ref) -> CacheWarmupCall {
                                                          // The service is looked up on each call, not when
                                                          // this provider is built. The lambda is no coroutine
                                                          // itself: it copies ref into warmUp's frame.
                                                          return [ref](CacheWarmupRequest request,
                                                                       int revision) {
                                                            return warmUp(ref, std::move(request), revision);
                                                          };
                                                        });

}  // namespace zorva
