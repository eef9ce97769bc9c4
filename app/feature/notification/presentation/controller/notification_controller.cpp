/*
 * Builds the notification list on screen from two sources: the stored first page, followed through
 * a live query, and the further pages held by the pagination controller. A build first opens the
 * first page, then subscribes to the table and finishes with the first list the query delivers;
 * later changes from either source republish the joined list. Callbacks of one build share a Run
 * object, whose flags tell them whether the build is over, has delivered or has failed. Refresh
 * reuses that build unless its query has failed.
 */
#include "feature/notification/presentation/controller/notification_controller.h"

#include <algorithm>

#include "core/localization/translations_provider.h"
#include "core/network/network_settings.h"
#include "core/paging/first_page_sync.h"
#include "core/toast/toasts.h"
#include "feature/notification/presentation/controller/notification_pagination_controller.h"
#include "gen/translations.h"
#include "platform/async/completer.h"

namespace zorva {
namespace {

// Ends a build that was disposed before it had a list; it is not a loading failure.
struct NotificationBuildGone : std::runtime_error {
  NotificationBuildGone() : std::runtime_error("the notification controller was rebuilt") {}
};

// Simply appends, without sorting or removing duplicates: 50 stored and 20 further items give 70.
std::vector<NotificationModel> storedThenExtra(const std::vector<NotificationModel>& stored,
                                               const std::vector<NotificationModel>& extra) {
  std::vector<NotificationModel> out;
  out.reserve(stored.size() + extra.size());
  out.insert(out.end(), stored.begin(), stored.end());
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

}  // namespace

// The state of one build. Callbacks hold it by shared pointer, so a late one from an earlier build
// sees its own gone flag and not the state of the build that replaced it.
struct NotificationController::Run {
  Completer<std::vector<NotificationModel>> first;
  // Decides where the next result goes: into the completer that build awaits while false, into
  // setState afterwards.
  bool firstDelivered = false;
  bool gone = false;
  // Set once the live query reports an error; further pages then no longer overwrite the error
  // state, and refresh starts a new build.
  bool failed = false;
  Subscription subscription;
  ProviderContainer* container = nullptr;
  std::vector<NotificationModel> stored;
  std::vector<NotificationModel> extra;
};

QCoro::Task<std::vector<NotificationModel>> NotificationController::build() {
  auto run = std::make_shared<Run>();
  run_ = run;
  run->container = &ref().container();
  ref().onDispose([run] {
    run->gone = true;
    run->subscription.cancel();
    // Without this, a build still waiting for its first list would never finish, because the
    // cancelled query can no longer complete it.
    if (!run->firstDelivered) run->first.completeError(NotificationBuildGone());
  });
  auto service = ref().read(notification::notificationServiceProvider);
  const auto self = this->self<NotificationController>();
  std::weak_ptr<NotificationController> weak = self;

  // Further pages join the list as they arrive; the listener also keeps the
  // pagination controller alive while the list is shown.
  const auto extras = notificationPaginationControllerProvider.select(
      [](const NotificationPaginationState& s) { return s.additionalItems; });
  // Takes the pages already loaded; the listener below handles the changes that follow.
  run->extra = ref().read(extras);
  ref().listen(extras, [run, weak](const std::optional<std::vector<NotificationModel>>&,
                                   const std::vector<NotificationModel>& next) {
    run->extra = next;
    auto s = weak.lock();
    // Before the first list the new items are only remembered, and they go out together with it.
    if (s && !run->gone && run->firstDelivered && !run->failed) s->publish(*run);
  });

  // A false answer means the build ended in the meantime, so no live query is opened for it.
  if (!co_await openFirstPage(firstPageSteps(self, service, run), EnterRefreshFailure::showStored)) {
    throw NotificationBuildGone();
  }

  // Subscribed after the first-page step, so the first delivery shows the table as that step left
  // it.
  run->subscription = service->watchNotificationModels().listen(
      [run, weak](const Result<std::vector<NotificationModel>>& item) {
        auto s = weak.lock();
        if (!s || run->gone) return;
        if (item.isError()) {
          s->logger().error("Stream error: ", item.failureOrNull());
          run->failed = true;
          if (!run->firstDelivered) {
            run->firstDelivered = true;
            run->first.completeError(FailureException(item.failureOrNull()));
          } else {
            s->setState(AsyncValue<std::vector<NotificationModel>>::error(
                std::make_exception_ptr(FailureException(item.failureOrNull()))));
          }
          return;
        }
        // Replaces the whole stored part, since each item of the stream is the full table and not
        // a difference.
        run->stored = item.value();
        if (!run->firstDelivered) {
          run->firstDelivered = true;
          run->first.complete(storedThenExtra(run->stored, run->extra));
        } else {
          s->publish(*run);
        }
      });
  auto first = run->first;
  co_return co_await first.wait();
}

void NotificationController::publish(const Run& run) {
  setState(AsyncValue<std::vector<NotificationModel>>::data(storedThenExtra(run.stored, run.extra)));
}

std::shared_ptr<notification::NotificationService> NotificationController::notificationService() const {
  return ref().read(notification::notificationServiceProvider);
}

NotificationController::Steps NotificationController::firstPageSteps(
    std::shared_ptr<NotificationController> self, std::shared_ptr<notification::NotificationService> service,
    std::shared_ptr<Run> run) {
  Steps steps;
  steps.service = std::move(service);
  // The shared first-page routine is given the read as a member pointer; readName is its name as
  // text.
  steps.readFirstPage = &notification::NotificationService::getNotifications;
  steps.readName = "getNotifications";
  steps.gone = [run] { return run->gone; };
  // Passes on whether another page exists, as the pagination controller does not load the first
  // page itself.
  steps.takeHasMore = [run](bool hasMore) {
    run->container->read(notificationPaginationControllerProvider.notifier())->syncFirstPageHasMore(hasMore);
  };
  // Only a weak pointer goes into the log callback, so logging does not keep the controller alive.
  steps.log = logThrough(std::weak_ptr<NotificationController>(self), FailureInLog::asError);
  return steps;
}

QCoro::Task<> NotificationController::refresh() {
  const auto self = this->self<NotificationController>();
  if (!mounted()) co_return;
  ProviderContainer* container = &ref().container();
  auto run = run_;
  if (state().hasError() || !run || run->failed) {
    // The live query ended with its error: only a new build brings it back.
    ref().invalidateSelf();
    try {
      co_await readFuture(*container, notificationControllerProvider);
    } catch (...) {
      // The new build's error is its state; refresh itself never fails.
    }
    co_return;
  }
  setState(AsyncValue<std::vector<NotificationModel>>::loading().copyWithPrevious(state()));
  // Has to come before the fetch: takeHasMore later writes the new answer into the same
  // controller, and a reset after it would discard that.
  container->read(notificationPaginationControllerProvider.notifier())->reset();
  auto steps = firstPageSteps(self, notificationService(), run);
  auto alsoGone = steps.gone;
  // Widens the build's own check, so the steps also stop once the controller is unmounted.
  steps.gone = [self, alsoGone] { return !self->mounted() || alsoGone(); };
  co_await refreshFirstPageAndSync(steps, [self, handle = container->handle()](const Result<Unit>& result) {
    if (result.isError()) {
      self->logger().error("User refresh failed: ", result.failureOrNull());
      // The handle yields null once the container is gone, in which case the failure is logged
      // without a toast.
      if (ProviderContainer* c = handle.get()) showFailureToast(result.failure(), *c->read(translationsProvider));
    } else {
      self->logger().debug("Refresh completed");
    }
  });
  // Checked again because the controller may have been disposed during the wait.
  if (!mounted() || run->gone) co_return;
  // The table may not have changed, so the live query stays silent.
  if (!run->failed && state().isLoading()) publish(*run);
}

// Looks only at the loaded list, so it answers false before there is one and does not see unread
// items on pages not yet fetched.
bool NotificationController::hasUnread() const {
  const auto current = state();
  const auto* list = current.valueOrNull();
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [](const NotificationModel& n) { return !n.isRead; });
}

QCoro::Task<Result<Unit>> NotificationController::markAsRead(std::int64_t id) {
  const auto self = this->self<NotificationController>();
  ProviderContainer* container = &ref().container();
  auto service = notificationService();
  // Failure comes back as a Result, which the caller receives unchanged. A stored item needs no
  // update here, because the table change reaches the list through the live query.
  auto result = co_await service->markNotificationAsRead(id);
  // A further-page item is not in the table, so only this keeps it read and
  // stops a second tap from lowering the counter again.
  if (result.isSuccess() && mounted()) {
    container->read(notificationPaginationControllerProvider.notifier())
        ->markReadInMemory(id, container->read(networkClockProvider)->now());
  }
  co_return result;
}

QCoro::Task<Result<Unit>> NotificationController::markAllAsRead() {
  const auto self = this->self<NotificationController>();
  ProviderContainer* container = &ref().container();
  auto service = notificationService();
  auto result = co_await service->markAllNotificationsAsRead();
  if (result.isSuccess() && mounted()) {
    // Passing no id addresses the further-page items as a whole. This happens only on success,
    // while the repository has by then marked the stored rows either way.
    container->read(notificationPaginationControllerProvider.notifier())
        ->markReadInMemory(std::nullopt, container->read(networkClockProvider)->now());
  }
  co_return result;
}

// When the last listener leaves, the controller is disposed and the build's onDispose callback
// cancels the live query.
const AsyncNotifierProvider<NotificationController> notificationControllerProvider(
    "notificationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
