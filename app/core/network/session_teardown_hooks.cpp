#include "core/network/session_teardown_hooks.h"

#include "core/error/service_error_handler.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/data/singbox_service.h"

namespace zorva {
namespace {
QCoro::Task<> nothing() { co_return; }

// The node service may be out of reach (its HTTP client needs the app
// information): that is a failed step, not a thrown one.
QCoro::Task<Result<Unit>> withNodeService(Ref ref, bool clearCache) {
  std::shared_ptr<NodeService> service;
  std::exception_ptr failed;
  try {
    service = ref.read(nodeServiceProvider);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) co_return Error<Unit>(failureFromException(failed));
  // After a token refresh: a plain refresh, never the member retry (which
  // itself refreshes the tokens).
  auto step = clearCache ? service->clearSessionCache() : service->refresh(false);
  co_return co_await std::move(step);
}

QCoro::Task<Result<Unit>> stopTunnel(Ref ref) {
  std::shared_ptr<SingboxService> singbox;
  std::exception_ptr failed;
  try {
    singbox = ref.read(singboxServiceProvider);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) co_return Error<Unit>(failureFromException(failed));
  auto stopping = singbox->stop();
  co_return co_await std::move(stopping);
}
}  // namespace

const Provider<SessionTeardownHooks> sessionTeardownHooksProvider(
    "sessionTeardownHooksProvider", [](Ref ref) {
      SessionTeardownHooks h;
      h.clearNodeSessionCache = [ref] { return withNodeService(ref, true); };
      h.clearAllUserData = nothing;
      h.clearUserPreferences = nothing;
      h.syncAppIconForNoUser = nothing;
      h.invalidateNodes = [] {};
      h.stopTunnel = [ref] { return stopTunnel(ref); };
      h.refreshNodes = [ref] { return withNodeService(ref, false); };
      h.showToast = [](const QString&, const QString&) {};
      return h;
    });

}  // namespace zorva
