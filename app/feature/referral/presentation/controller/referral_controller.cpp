/*
 * Builds the referral list and keeps it current. build() has openFirstPage() deal with the first
 * page, then listens to the stored records: the first list completes the build, later ones are
 * published as new state. Further pages come from the pagination controller's provider and are
 * appended in memory. Each build owns a Run, shared with its callbacks, whose flags decide whether
 * a late callback completes the build, publishes or does nothing. refresh() works with the current
 * Run, and the two one-shot actions report failures by log and toast.
 */
#include "feature/referral/presentation/controller/referral_controller.h"

#include "core/localization/translations_provider.h"
#include "core/paging/first_page_sync.h"
#include "core/toast/toasts.h"
#include "feature/referral/presentation/controller/referral_pagination_controller.h"
#include "gen/translations.h"
#include "platform/async/completer.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// Ends a build that was disposed before it had a list.
struct ReferralBuildGone : std::runtime_error {
  ReferralBuildGone() : std::runtime_error("the referral controller was rebuilt") {}
};

// Stored records come first, then the further pages, with no sorting and no removal of duplicates:
// 50 stored and 25 extra give 75.
std::vector<ReferralModel> joined(const std::vector<ReferralModel>& stored,
                                  const std::vector<ReferralModel>& extra) {
  std::vector<ReferralModel> out;
  out.reserve(stored.size() + extra.size());
  out.insert(out.end(), stored.begin(), stored.end());
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

}  // namespace

// State of one build. The callbacks hold it by shared pointer, so one left over from an old build
// checks its own flags and not those of the build that replaced it.
struct ReferralController::Run {
  Completer<std::vector<ReferralModel>> first;
  // Decides where a watch item goes: to the completer while false, to the state afterwards. This
  // keeps the completer from being completed twice.
  bool firstDelivered = false;
  bool gone = false;
  Subscription subscription;
  ProviderContainer* container = nullptr;
  std::vector<ReferralModel> stored;
  std::vector<ReferralModel> extra;
};

QCoro::Task<std::vector<ReferralModel>> ReferralController::build() {
  auto run = std::make_shared<Run>();
  run_ = run;
  run->container = &ref().container();
  // Registered before the first co_await, so a disposal during the first-page load is noticed too.
  // Without completeError() a build waiting on its first list would never resume, since the
  // cancelled watch brings nothing more.
  ref().onDispose([run] {
    run->gone = true;
    run->subscription.cancel();
    if (!run->firstDelivered) run->first.completeError(ReferralBuildGone());
  });
  auto service = ref().read(referralServiceProvider);
  const auto self = this->self<ReferralController>();
  std::weak_ptr<ReferralController> weak = self;

  // Further pages join the list as they arrive; the listener also keeps the
  // pagination controller alive while the records are shown.
  const auto extras = referralPaginationControllerProvider.select(
      [](const ReferralPaginationState& s) { return s.additionalItems; });
  // The read picks up pages already held; the listener below brings the later changes.
  run->extra = ref().read(extras);
  ref().listen(extras, [run, weak](const std::optional<std::vector<ReferralModel>>&,
                                   const std::vector<ReferralModel>& next) {
    run->extra = next;
    auto s = weak.lock();
    // Before the first list only run->extra is updated, and the joined() call that completes the
    // build picks it up.
    if (s && !run->gone && run->firstDelivered) s->publish(*run);
  });

  if (!co_await openFirstPage(firstPageSteps(self, service, run), EnterRefreshFailure::fail)) {
    throw ReferralBuildGone();
  }

  run->subscription =
      service->watchReferrals().listen([run, weak](const Result<std::vector<ReferralModel>>& item) {
        auto s = weak.lock();
        if (!s || run->gone) return;
        if (item.isError()) {
          s->logger().error("Error watching referrals: ", item.failureOrNull());
          if (!run->firstDelivered) {
            run->firstDelivered = true;
            run->first.completeError(FailureException(item.failureOrNull()));
          } else {
            s->setState(AsyncValue<std::vector<ReferralModel>>::error(
                std::make_exception_ptr(FailureException(item.failureOrNull()))));
          }
          return;
        }
        // A new list replaces the stored part whole and leaves the further pages as they are.
        run->stored = item.value();
        if (!run->firstDelivered) {
          run->firstDelivered = true;
          run->first.complete(joined(run->stored, run->extra));
        } else {
          s->publish(*run);
        }
      });
  auto first = run->first;
  co_return co_await first.wait();
}

void ReferralController::publish(const Run& run) {
  setState(AsyncValue<std::vector<ReferralModel>>::data(joined(run.stored, run.extra)));
}

std::shared_ptr<ReferralService> ReferralController::referralService() const {
  return ref().read(referralServiceProvider);
}

// Collects what the paging helpers need, for the opening load and for a later refresh alike, so
// both pass on the has-more flag in the same way. The steps hold the run strongly but the log
// holds the controller only weakly.
ReferralController::Steps ReferralController::firstPageSteps(std::shared_ptr<ReferralController> self,
                                                             std::shared_ptr<ReferralService> service,
                                                             std::shared_ptr<Run> run) {
  Steps steps;
  steps.service = std::move(service);
  steps.readFirstPage = &ReferralService::getReferrals;
  steps.readName = "getReferrals";
  steps.gone = [run] { return run->gone; };
  steps.takeHasMore = [run](bool hasMore) {
    run->container->read(referralPaginationControllerProvider.notifier())->syncFirstPageHasMore(hasMore);
  };
  steps.log = logThrough(std::weak_ptr<ReferralController>(self), FailureInLog::asError);
  return steps;
}

QCoro::Task<> ReferralController::refresh() {
  const auto self = this->self<ReferralController>();
  if (!mounted()) co_return;
  ProviderContainer* container = &ref().container();
  // Also true after a watch error that followed good lists. The watch ends with its first error,
  // so a refresh alone would bring nothing to the screen; only a new build listens again.
  if (state().hasError()) {
    // A pull after a failed first load starts the whole load again.
    ref().invalidateSelf();
    try {
      co_await readFuture(*container, referralControllerProvider);
    } catch (...) {
      // The new build's error is its state; refresh itself never fails.
    }
    co_return;
  }
  // Comes before the fetch, so that pages of the old paging do not follow a new first page: 50
  // stored and 25 further records fall back to the 50.
  container->read(referralPaginationControllerProvider.notifier())->reset();
  // Pins the run this refresh started with, since a rebuild during the fetch replaces run_.
  auto run = run_;
  // Asks the handle for the container only after the wait, when it may be gone; the failure is
  // then logged without a toast.
  const auto toast = [self, handle = container->handle()](const Result<Unit>& result) {
    if (result.isError()) {
      self->logger().error("Failed to refresh referrals: ", result.failureOrNull());
      if (ProviderContainer* c = handle.get()) showFailureToast(result.failure(), *c->read(translationsProvider));
    } else {
      self->logger().debug("Referrals refreshed");
    }
  };
  if (!run) {
    // No build has run yet: nothing takes the has-next flag.
    const auto result = co_await referralService()->refresh();
    if (mounted()) toast(result);
    co_return;
  }
  auto steps = firstPageSteps(self, referralService(), run);
  // Wider than the check used in build(): an unmounted controller ends the refresh as well as a
  // dropped run.
  steps.gone = [self, run] { return !self->mounted() || run->gone; };
  co_await refreshFirstPageAndSync(steps, toast);
}

QCoro::Task<bool> ReferralController::createSignupReferral(QString code) {
  // Not read again, but it keeps this controller alive across the co_await, after which logger()
  // and mounted() are still used.
  const auto self = this->self<ReferralController>();
  const ContainerHandle container = ref().container().handle();
  auto service = referralService();
  const auto result = co_await service->createSignupReferral(code);
  if (result.isError()) {
    logger().error("Failed to create signup referral: ", result.failureOrNull());
    if (ProviderContainer* c = container.get()) showFailureToast(result.failure(), *c->read(translationsProvider));
    co_return false;
  }
  // Started without waiting, so the caller learns that the code was accepted before the list is
  // fetched again.
  if (mounted()) startTask("referral_controller: refresh", refresh());
  co_return true;
}

QCoro::Task<std::optional<QString>> ReferralController::generateDubLink() {
  const auto self = this->self<ReferralController>();
  // Taken before the wait and asked for the container only on failure, so a link that arrives
  // after the container is gone is still returned.
  const ContainerHandle container = ref().container().handle();
  auto service = referralService();
  const auto result = co_await service->generateDubLink();
  if (result.isError()) {
    logger().error("Failed to generate dub link: ", result.failureOrNull());
    if (ProviderContainer* c = container.get()) showFailureToast(result.failure(), *c->read(translationsProvider));
    co_return std::nullopt;
  }
  logger().debug("DubLink generated successfully");
  co_return result.value();
}

const AsyncNotifierProvider<ReferralController> referralControllerProvider("referralControllerProvider",
                                                                           Lifetime::autoDispose);

}  // namespace zorva
