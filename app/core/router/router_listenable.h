#pragma once
// Tells the router when to resolve its location again (the signed-in flag
// changed) and holds the top-level redirect that guards every location.
#include <QStringList>
#include <functional>
#include <optional>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "platform/router/route_definition.h"
#include "platform/state/async_providers.h"

namespace zorva {

// Route names a signed-out user may see.
const QStringList& publicRouteNames();

class RouterListenable : public AsyncNotifier<Unit>, public AppLogger<RouterListenable> {
 public:
  QCoro::Task<Unit> build() override;

  // One listener slot: a second listener replaces the first.
  void addListener(std::function<void()> listener) { listener_ = std::move(listener); }
  void removeListener() { listener_ = nullptr; }

  // The location to go to instead of the one being resolved, or none.
  std::optional<QString> redirect(const RouteContext& context, const RouterState& state) const;

 private:
  void notifyListener() const {
    if (listener_) listener_();
  }
  std::function<void()> listener_;
  std::optional<bool> lastSignedIn_;
};

extern const AsyncNotifierProvider<RouterListenable> routerListenableProvider;

// Whether split tunnelling can be used in this build; bound at start-up to
// the split-tunnelling feature's answer.
extern const Provider<bool> routerSplitTunnelingAvailableProvider;

}  // namespace zorva
