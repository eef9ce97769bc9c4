/*
 * Applies an interface language on the device and then brings the account in line, or adopts the
 * account's language when the two differ. A save stores the locale, marks it as pending and hands
 * the push to a detached retry loop, which clears the mark on success; syncBackendLocale resumes a
 * leftover mark before it compares anything. Two numbers decide whether late work still counts:
 * syncGeneration_, bumped by a locale change or a new sync, and the session revision, read before
 * the first wait.
 */
#include "feature/localization/presentation/language_settings_controller.h"

#include "core/error/app_failures.h"
#include "core/error/feature_not_available.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/network/auth_session_gate.h"
#include "core/network/network_settings.h"
#include "core/notification/local_notification_service.h"
#include "core/toast/toasts.h"
#include "feature/user/data/user_service.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/async/time_limit.h"

namespace zorva {
namespace {

// The coroutine frame owns the work, so a task handed over as a temporary lives until it finishes.
QCoro::Task<> waitFor(QCoro::Task<> work) { co_await std::move(work); }

// Takes the service by value, so this detached coroutine keeps it alive after the retry loop has
// returned.
QCoro::Task<> refreshInBackground(std::shared_ptr<UserService> service, int revision) {
  co_await service->refresh(AuthSessionScope{revision});
}

}  // namespace

Language languageOf(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return Language::zhHans;
    case AppLocale::en:
      return Language::en;
    case AppLocale::ru:
      return Language::ru;
    case AppLocale::zhHant:
      return Language::zhHant;
  }
  return Language::zhHans;
}

AppLocale appLocaleOf(Language language) {
  switch (language) {
    case Language::zhHans:
      return AppLocale::zhHans;
    case Language::en:
      return AppLocale::en;
    case Language::ru:
      return AppLocale::ru;
    case Language::zhHant:
      return AppLocale::zhHant;
  }
  return AppLocale::zhHans;
}

LanguageSettingsController::LanguageSettingsController(Ref ref, Clock* clock)
    : ref_(std::move(ref)), clock_(clock) {
  const AppLocale locale = ref_->read(localePreferencesProvider);
  state_ = {locale, locale, false};
}

void LanguageSettingsController::setState(LanguageSettingsState next) {
  state_ = next;
  // With no ref_ (the default constructor) or an unmounted one, only the local copy changes.
  if (ref_ && ref_->mounted()) languageSettingsStateProvider.set(ref_->container(), state_);
}

// Resets the selection too, so a choice not yet saved is dropped when the locale changes
// elsewhere. The bump makes isSyncCurrent fail for work started earlier: a loop holding generation
// 4 stops once the counter is 5.
void LanguageSettingsController::onLocaleChanged(AppLocale locale) {
  ++syncGeneration_;
  setState({locale, locale, false});
}

void LanguageSettingsController::selectLocale(AppLocale locale) {
  auto next = state_;
  next.selectedLocale = locale;
  setState(next);
}

// Has to be asked again after a wait, since either number can change while a coroutine is
// suspended.
bool LanguageSettingsController::isSyncCurrent(int generation, int revision) const {
  return generation == syncGeneration_ &&
         revision == ref_->read(authNotifierProvider.notifier())->authSessionRevision();
}

QCoro::Task<Result<Unit>> LanguageSettingsController::applyLocale(AppLocale locale) {
  std::exception_ptr error;
  try {
    auto prefs = ref_->read(localePreferencesProvider.notifier());
    // This can notify the locale listener, so onLocaleChanged may bump syncGeneration_ and clear
    // the changing flag before applyLocale returns.
    co_await prefs->setLocale(locale);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logger().error("save locale failed", error);
    co_return Error<Unit>(LocaleChangeFailure::saveFailed(error, makeStackTrace({})).clone());
  }
  logger().debug(languageCode(locale));
  // Re-schedule the check-in reminders in the new language, without waiting.
  try {
    auto notifications = ref_->read(notificationServiceProvider);
    // Built for the given locale directly, so the texts do not depend on translationsProvider
    // having caught up.
    auto texts = buildTranslations(locale);
    startTask(
        "language_settings_controller: scheduleAppNotifications",
        notifications->scheduleAppNotifications({texts->text("pages.luckyWheel.checkInNotification.title"),
                                                 texts->text("pages.luckyWheel.checkInNotification.body")}));
  } catch (const FeatureNotAvailable&) {
    logger().debug("check-in reminders are not available");
  }
  co_return Success(Unit{});
}

QCoro::Task<Result<Unit>> LanguageSettingsController::handleSave() {
  auto self = shared_from_this();
  auto busy = state_;
  busy.isChangingLocale = true;
  setState(busy);
  auto gate = ref_->read(authSessionMutationGateProvider);
  auto prefs = ref_->read(localePreferencesProvider.notifier());
  // Target and revision are fixed before the first wait: a row tapped or a session changed
  // meanwhile does not alter what is saved or for whom.
  const AppLocale target = state_.selectedLocale;
  const UpdateLanguageRequest request{languageOf(target)};
  const int revision = ref_->read(authNotifierProvider.notifier())->authSessionRevision();

  const auto applied = co_await applyLocale(target);
  if (applied.isError()) {
    auto next = state_;
    next.isChangingLocale = false;
    setState(next);
    co_return applied;
  }
  // The mark is written before the push starts, so a push that fails for good can be resumed by
  // syncBackendLocale. If the session has changed, the save reports an error although the locale
  // on the device is already the new one.
  const bool marked = co_await gate->runIfCurrentVoid(
      revision, [prefs, target] { return waitFor(prefs->markBackendSyncPending(target)); });
  if (!marked) {
    auto next = state_;
    next.isChangingLocale = false;
    setState(next);
    co_return Error<Unit>(
        InfraFailure::unexpected(std::make_exception_ptr(std::logic_error(
                                     "The authenticated session changed while saving locale.")))
            .clone());
  }
  auto next = state_;
  next.currentLocale = target;
  next.isChangingLocale = false;
  setState(next);
  // Taken after applyLocale, because onLocaleChanged may bump the counter during it; a number
  // taken earlier would make the push stale before its first attempt.
  const int generation = ++syncGeneration_;
  startTask("language_settings_controller: syncLanguageToBackendWithRetry",
            syncLanguageToBackendWithRetry(self, request, generation, revision));
  co_return Success(Unit{});
}

QCoro::Task<> LanguageSettingsController::changeLocale(AppLocale locale) {
  const auto applied = co_await applyLocale(locale);
  if (applied.isSuccess()) co_return;
  showFailureToast(applied.failure(), *ref_->read(translationsProvider));
  auto next = state_;
  next.isChangingLocale = false;
  setState(next);
}

QCoro::Task<> LanguageSettingsController::syncBackendLocale() {
  auto self = shared_from_this();
  ProviderContainer& c = ref_->container();
  auto service = c.read(userServiceProvider);
  auto prefs = c.read(localePreferencesProvider.notifier());
  auto auth = c.read(authNotifierProvider.notifier());
  const int revision = auth->authSessionRevision();
  const AppLocale noted = c.read(localePreferencesProvider);
  const AuthState state = co_await readFuture(c, authNotifierProvider);
  if (!state.isAuthenticated) co_return;

  // A leftover mark means the device's choice is not yet confirmed on the account. It skips the
  // comparison, or the account's older language could overwrite that choice.
  if (const auto pending = prefs->readPendingBackendSyncLocale()) {
    const int generation = ++syncGeneration_;
    startTask("language_settings_controller: syncLanguageToBackendWithRetry",
              syncLanguageToBackendWithRetry(self, UpdateLanguageRequest{languageOf(*pending)}, generation,
                                             revision));
    co_return;
  }
  // Bumped before the request, so a retry loop already running is abandoned and this answer counts
  // only if no newer change comes in.
  const int generation = ++syncGeneration_;
  const auto summary = co_await service->getSummary(AuthSessionScope{revision});
  if (!isSyncCurrent(generation, revision)) co_return;
  if (summary.isError()) {
    logger().warning("sync backend locale failed: " + summary.failure().toString());
    co_return;
  }
  const AppLocale account = appLocaleOf(summary.value().language);
  if (account == noted) {
    logger().debug("locale already synced");
    co_return;
  }
  logger().debug("detected locale mismatch, sync: " + toString(noted) + " -> " + toString(account));
  co_await changeLocale(account);
}

// Static, with the controller passed as a shared_ptr, so the coroutine frame keeps it alive
// however long the retries take.
QCoro::Task<> LanguageSettingsController::syncLanguageToBackendWithRetry(
    std::shared_ptr<LanguageSettingsController> self, UpdateLanguageRequest request, int generation,
    int revision) {
  ProviderContainer& c = self->ref_->container();
  auto service = c.read(userServiceProvider);
  auto prefs = c.read(localePreferencesProvider.notifier());
  auto gate = c.read(authSessionMutationGateProvider);
  for (int i = 0; i < kSyncAttempts; ++i) {
    // The wait comes before each attempt, the first included: 1 s, 2 s, 4 s and so on up to 512 s
    // for i = 9, which makes 1023 s of waiting over ten attempts.
    co_await sleepFor(*self->clock_, Milliseconds(1000LL << i));
    if (!self->isSyncCurrent(generation, revision)) co_return;
    std::shared_ptr<const Failure> failure;
    try {
      const auto result = co_await withTimeLimit(service->updateLanguage(request, AuthSessionScope{revision}),
                                                 kAttemptLimit, *self->clock_);
      failure = result.failureOrNull();
    } catch (const TimeLimitExceeded&) {
      self->logger().warning("updateLanguage timed out after 15 seconds");
      // A timeout becomes an ordinary failure, so it uses up one attempt and is retried like the
      // rest.
      failure = ConnectivityFailure::noConnection().clone();
    }
    if (!self->isSyncCurrent(generation, revision)) co_return;
    if (failure) {
      self->logger().warning(QString("sync backend locale failed (%1/%2): ").arg(i + 1).arg(kSyncAttempts) +
                             failure->toString());
      // After the tenth failure the loop simply ends; the pending mark stays for the next
      // syncBackendLocale.
      continue;
    }
    auto cleared = std::make_shared<bool>(false);
    const AppLocale locale = appLocaleOf(request.language);
    co_await gate->runIfCurrentVoid(revision, [self, prefs, locale, generation, cleared]() -> QCoro::Task<> {
      // Checked again inside the gate, since a newer choice may have come in before the gate ran
      // this; the older push must not clear the mark of the newer one. The empty task stands for
      // nothing to do.
      if (self->syncGeneration_ != generation) return waitFor([]() -> QCoro::Task<> { co_return; }());
      *cleared = true;
      return waitFor(prefs->clearBackendSyncPending(locale));
    });
    // The refresh follows only a push that was still current; an overtaken one starts none.
    if (*cleared)
      startTask("language_settings_controller: refreshInBackground", refreshInBackground(service, revision));
    co_return;
  }
}

const StateProvider<LanguageSettingsState> languageSettingsStateProvider(
    "languageSettingsStateProvider", [](Ref ref) {
      // Starts over on the language in use whenever it changes, wherever it
      // was changed: a selector shows it even before the controller exists.
      const AppLocale locale = ref.watch(localePreferencesProvider);
      return LanguageSettingsState{locale, locale, false};
    });

const Provider<std::shared_ptr<LanguageSettingsController>> languageSettingsControllerProvider(
    "languageSettingsControllerProvider", [](Ref ref) {
      auto controller = std::make_shared<LanguageSettingsController>(ref, ref.read(networkClockProvider));
      std::weak_ptr<LanguageSettingsController> weak = controller;
      // The weak pointer keeps the listener from owning the controller, which itself holds a ref;
      // a strong one could keep both alive.
      ref.listen(localePreferencesProvider, [weak](const auto&, const AppLocale& next) {
        if (auto c = weak.lock()) c->onLocaleChanged(next);
      });
      return controller;
    });

}  // namespace zorva
