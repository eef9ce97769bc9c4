/*
 * Turns the tunnel service's status stream into a watched provider and adds a haptic side effect,
 * without altering any status.
 */
#include "feature/tunnel/presentation/core_status_provider.h"

#include "core/haptic/haptic_service.h"
#include "feature/tunnel/data/singbox_service.h"
#include "platform/async/detached_task.h"

namespace zorva {

const StreamProvider<CoreStatus> coreStatusProvider(
    "coreStatusProvider",
    [](Ref ref) {
      std::shared_ptr<HapticService> haptic = ref.read(hapticServiceProvider.notifier());
      std::shared_ptr<SingboxService> singbox = ref.watch(singboxServiceProvider);
      // Held weakly so that the stream's callback does not prolong the haptic service's life; once
      // that is gone, statuses still pass on.
      std::weak_ptr<HapticService> weakHaptic = haptic;
      return singbox->watchStatus().map([weakHaptic](const CoreStatus& status) {
        if (status == CoreStatus::connected) {
          if (auto h = weakHaptic.lock()) startTask("core_status_provider: heavyImpact", h->heavyImpact());
        }
        return status;
      });
    },
    Lifetime::keepAlive);

}  // namespace zorva
