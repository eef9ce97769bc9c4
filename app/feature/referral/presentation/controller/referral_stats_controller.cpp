/*
 * Loads the referral totals and then follows their stored row. With totals already stored, build()
 * starts a background refresh and goes on at once; without them it waits for a fetch. Either way
 * it then listens to the watch, whose first item completes the build and whose later items become
 * the state. Results of the fetch and the refreshes are only logged, so new totals reach the state
 * through the watch alone.
 */
#include "feature/referral/presentation/controller/referral_stats_controller.h"

#include "platform/async/completer.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

struct StatsBuildGone : std::runtime_error {
  StatsBuildGone() : std::runtime_error("the referral stats controller was rebuilt") {}
};

}  // namespace

// Shared by one build and its callbacks. Once gone is set a late callback does nothing, and
// firstDelivered keeps the completer from being completed twice.
struct ReferralStatsController::Run {
  Completer<std::optional<ReferralStatModel>> first;
  bool firstDelivered = false;
  bool gone = false;
  Subscription subscription;
};

QCoro::Task<std::optional<ReferralStatModel>> ReferralStatsController::build() {
  auto run = std::make_shared<Run>();
  ref().onDispose([run] {
    run->gone = true;
    run->subscription.cancel();
    // Releases a build that still waits for its first item, which the cancelled watch would not
    // bring.
    if (!run->firstDelivered) run->first.completeError(StatsBuildGone());
  });
  auto service = ref().read(referralServiceProvider);
  const auto self = this->self<ReferralStatsController>();
  std::weak_ptr<ReferralStatsController> weak = self;

  const auto cached = co_await service->hasStatsCachedData();
  // The build may have been disposed during the wait. Going on would attach a watch after
  // onDispose had already made its cancel() call.
  if (run->gone) throw StatsBuildGone();
  // A failed cache check counts as no stored totals and takes the fetching path.
  if (cached.isSuccess() && cached.value()) {
    startTask("referral_stats_controller: refreshInBackground", refreshInBackground(self, service, run));
  } else {
    const auto fetched = co_await service->getStats();
    if (run->gone) throw StatsBuildGone();
    // Not rethrown: the watch below still starts and yields none while no row exists, so the build
    // can complete.
    if (fetched.isError()) {
      logger().warning("Stats initial fetch failed: ", fetched.failureOrNull());
    } else {
      logger().debug("Stats initial fetch completed");
    }
  }

  using Value = std::optional<ReferralStatModel>;
  run->subscription = service->watchStats().listen([run, weak](const Result<Value>& item) {
    auto s = weak.lock();
    if (!s || run->gone) return;
    if (item.isError()) {
      s->logger().error("Error watching stats: ", item.failureOrNull());
      if (!run->firstDelivered) {
        run->firstDelivered = true;
        run->first.completeError(FailureException(item.failureOrNull()));
      } else {
        s->setState(
            AsyncValue<Value>::error(std::make_exception_ptr(FailureException(item.failureOrNull()))));
      }
      return;
    }
    if (!run->firstDelivered) {
      run->firstDelivered = true;
      run->first.complete(item.value());
    } else {
      s->setState(AsyncValue<Value>::data(item.value()));
    }
  });
  auto first = run->first;
  co_return co_await first.wait();
}

QCoro::Task<> ReferralStatsController::refreshInBackground(std::shared_ptr<ReferralStatsController> self,
                                                           std::shared_ptr<ReferralService> service,
                                                           std::shared_ptr<Run> run) {
  const auto result = co_await service->refreshStats();
  // The refresh has already run by now; a dropped build only loses the log entry.
  if (run->gone) co_return;
  if (result.isError()) {
    self->logger().warning("Stats background refresh failed: ", result.failureOrNull());
  } else {
    self->logger().debug("Stats refreshed in background");
  }
}

QCoro::Task<> ReferralStatsController::refresh() {
  // Keeps the controller alive for the logging after the wait.
  const auto self = this->self<ReferralStatsController>();
  if (!mounted()) co_return;
  auto service = ref().read(referralServiceProvider);
  const auto result = co_await service->refreshStats();
  if (result.isError()) {
    logger().warning("Stats refresh failed: ", result.failureOrNull());
  } else {
    logger().debug("Stats refreshed");
  }
}

const AsyncNotifierProvider<ReferralStatsController> referralStatsControllerProvider(
    "referralStatsControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
