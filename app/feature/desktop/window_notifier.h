#pragma once

#include <memory>
#include <optional>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "platform/os/window_manager.h"
#include "platform/state/async_providers.h"
#include "platform/time/clock.h"

namespace zorva {

// The desktop window: restores its saved placement at start-up, saves it
// 300 ms after the last move or resize, and opens, hides and quits it.
class WindowNotifier : public AsyncNotifier<Unit>, public AppLogger<WindowNotifier> {
 public:
  QCoro::Task<Unit> build() override;

  void scheduleBoundsPersistence();
  void cancelBoundsPersistence();
  QCoro::Task<> open();
  QCoro::Task<> close();
  // Stops the tunnel, then destroys the window (which ends the loop).
  QCoro::Task<> quit();

 private:
  void persistBounds();
  std::optional<WindowBounds> restoredBounds(WindowManager& window);

  std::optional<Timer> pendingPersistence_;
};

extern const AsyncNotifierProvider<WindowNotifier> windowNotifierProvider;
// The clock of the save debounce.
extern const Provider<Clock*> windowClockProvider;

// Turns the window's events into the notifier's saves and hides while it
// lives; what the root view places high up.
class WindowEventsListener : public WindowListener {
 public:
  explicit WindowEventsListener(ProviderContainer& container);
  ~WindowEventsListener() override;
  WindowEventsListener(const WindowEventsListener&) = delete;
  WindowEventsListener& operator=(const WindowEventsListener&) = delete;

  void onWindowMove() override;
  void onWindowResize() override;
  void onWindowMaximize() override;
  void onWindowEnterFullScreen() override;
  void onWindowMinimize() override;
  void onWindowClose() override;

 private:
  std::shared_ptr<WindowNotifier> notifier() const;
  ProviderContainer* container_;
  std::shared_ptr<WindowManager> window_;
};

}  // namespace zorva
