/*
 * Restores, saves, shows, hides and ends the desktop window. build() waits for the preference
 * store before it touches the window. Later move and resize events come through the listener to
 * scheduleBoundsPersistence(), whose single pending timer leads to persistBounds() and back to
 * that same store. A close event merely hides the window, while quit() stops the tunnel service
 * before it takes down the icon and the window.
 */
#include "feature/desktop/window_notifier.h"

#include "core/preferences/shared_preferences_provider.h"
#include "core/window/saved_window_bounds.h"
#include "feature/desktop/system_tray_notifier.h"
#include "feature/tunnel/data/singbox_service.h"
#include "platform/async/detached_task.h"
#include "platform/os/tray_icon.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider_container.h"

namespace zorva {

QCoro::Task<Unit> WindowNotifier::build() {
  // The saved bounds need the open store: wait for it (at start-up this build
  // is the first to open it), and fail with it.
  (void)co_await readFuture(ref().container(), sharedPreferencesProvider);
  auto window = ref().read(windowManagerProvider);
  // Worked out before the window is changed; without a value the bounds are left alone below.
  const std::optional<WindowBounds> restored = restoredBounds(*window);
  // The weak pointer keeps this callback from prolonging the notifier's life; dropping the timer
  // prevents a late save.
  ref().onDispose([self = std::weak_ptr<WindowNotifier>(this->self<WindowNotifier>())] {
    if (auto s = self.lock()) s->pendingPersistence_.reset();
  });
  window->setResizable(true);
  window->setPreventClose(true);
  window->prepareToShow();
  if (restored) window->setBounds(*restored);
  co_return Unit{};
}

std::optional<WindowBounds> WindowNotifier::restoredBounds(WindowManager& window) {
  const auto prefs = ref().read(sharedPreferencesProvider);
  const auto* store = prefs.valueOrNull();
  if (!store || !*store) return std::nullopt;
  const std::optional<WindowBounds> saved = readSavedWindowBounds(**store);
  if (!saved) return std::nullopt;
  // A failure to read the displays must not fail build(): it is logged and the window keeps the
  // placement it has.
  try {
    return DesktopWindowPolicy::fitBoundsToWorkAreas(*saved, window.workAreas());
  } catch (...) {
    logger().warning("Failed to validate restored window bounds against displays",
                     LogError(std::current_exception()));
    return std::nullopt;
  }
}

void WindowNotifier::scheduleBoundsPersistence() {
  // Each call replaces the pending timer, so a drag saves once: moves at 0 ms and 200 ms give a
  // single save at 500 ms.
  pendingPersistence_.reset();
  Clock* clock = ref().read(windowClockProvider);
  std::weak_ptr<WindowNotifier> weak = this->self<WindowNotifier>();
  pendingPersistence_.emplace(clock->startTimer(Milliseconds(300), [weak] {
    if (auto self = weak.lock()) self->persistBounds();
  }));
}

void WindowNotifier::cancelBoundsPersistence() { pendingPersistence_.reset(); }

void WindowNotifier::persistBounds() {
  if (!mounted()) return;
  auto window = ref().read(windowManagerProvider);
  // Bounds in these states are not the normal placement and would overwrite it in the store. Their
  // events cancel the timer, but a resize reported after such an event starts it again, hence this
  // second check.
  if (window->isMaximized() || window->isFullScreen() || window->isMinimized()) return;
  const auto prefs = ref().read(sharedPreferencesProvider);
  const auto* store = prefs.valueOrNull();
  if (!store || !*store) return;
  saveWindowBounds(**store, window->bounds());
}

QCoro::Task<> WindowNotifier::open() {
  auto window = ref().read(windowManagerProvider);
  window->show();
  window->focus();
  co_return;
}

QCoro::Task<> WindowNotifier::close() {
  auto window = ref().read(windowManagerProvider);
  logger().debug("Prevent close: " + QString(window->isPreventClose() ? "true" : "false"));
  window->hide();
  ref().read(systemTrayNotifierProvider.notifier())->updateTrayMenu();
  co_return;
}

QCoro::Task<> WindowNotifier::quit() {
  // Keeps the notifier alive across the wait for stop(). The container, window and service are
  // fetched before that wait, so the code after it does not go through ref().
  const auto self = this->self();
  logger().debug("Quitting application");
  ProviderContainer* c = &ref().container();
  auto window = c->read(windowManagerProvider);
  std::shared_ptr<SingboxService> singbox = c->read(singboxServiceProvider);
  // An error result is logged and quitting goes on, so a tunnel that will not stop cannot keep the
  // application open.
  const Result<Unit> stopped = co_await singbox->stop();
  if (stopped.isError())
    logger().warning("Failed to stop singbox while quitting", LogError(stopped.failureOrNull()));
  // The icon goes before the window: destroying the window ends the process,
  // and an icon left behind stays in the task bar until the mouse passes.
  c->read(trayIconProvider)->destroy();
  window->destroy();
}

const AsyncNotifierProvider<WindowNotifier> windowNotifierProvider("windowNotifierProvider");
const Provider<Clock*> windowClockProvider("windowClockProvider", [](Ref) { return &Clock::system(); });

WindowEventsListener::WindowEventsListener(ProviderContainer& container)
    : container_(&container), window_(container.read(windowManagerProvider)) {
  // The manager gets a bare pointer to this listener, so the destructor has to withdraw it; the
  // shared window_ keeps the manager alive until then.
  window_->addListener(this);
}
WindowEventsListener::~WindowEventsListener() { window_->removeListener(this); }

std::shared_ptr<WindowNotifier> WindowEventsListener::notifier() const {
  return container_->read(windowNotifierProvider.notifier());
}
void WindowEventsListener::onWindowMove() { notifier()->scheduleBoundsPersistence(); }
void WindowEventsListener::onWindowResize() { notifier()->scheduleBoundsPersistence(); }
void WindowEventsListener::onWindowMaximize() { notifier()->cancelBoundsPersistence(); }
void WindowEventsListener::onWindowEnterFullScreen() { notifier()->cancelBoundsPersistence(); }
void WindowEventsListener::onWindowMinimize() { notifier()->cancelBoundsPersistence(); }
// close() contains no co_await, so QCoro runs it to its end within this call, while the temporary
// notifier pointer still lives.
void WindowEventsListener::onWindowClose() { startTask("window_notifier: notifier", notifier()->close()); }

}  // namespace zorva
