#pragma once
// Turns links into router locations, one link at a time. A link that comes
// before the sign-in state is known waits until it is.
#include <QUrl>
#include <optional>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider.h"
#include "platform/stream/subscription.h"
#include "platform/time/clock.h"

namespace zorva {

class DeepLinkService : public AsyncNotifier<Unit>, public AppLogger<DeepLinkService> {
 public:
  static constexpr Milliseconds kHoldAfterNavigation{300};
  static constexpr Milliseconds kBusyPoll{10};

  QCoro::Task<Unit> build() override;

  // Handles one link; completes when the handling, with the hold after a
  // navigation, is over.
  QCoro::Task<> handleDeepLink(QUrl link);

  bool isBusy() const { return busy_; }
  const std::optional<QUrl>& pendingLink() const { return pending_; }

 private:
  QCoro::Task<> retryPendingWhenIdle();
  void navigateTo(const QString& location);
  Clock& clock() const;

  Subscription subscription_;
  Timer initialTimer_;
  std::optional<QUrl> pending_;
  bool busy_ = false;
};

extern const AsyncNotifierProvider<DeepLinkService> deepLinkServiceProvider;

// The clock of the service's waits; tests make it a fake one.
extern const Provider<Clock*> deepLinkClockProvider;

}  // namespace zorva
