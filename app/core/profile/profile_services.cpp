/*
 * Fills the set of actions the profile pages call, so that no service slot starts out empty.
 * Dialogs and the update check report through one toast function, the FAQ load throws, and the
 * review listing is the one entry that does real work.
 */
#include "core/profile/profile_services.h"

#include <QPointer>
#include <QWidget>

#include "core/error/feature_not_available.h"
#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "core/util/uri_utils.h"
#include "gen/translations.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

void showServiceNotAvailableToast(QWidget* context) {
  ProviderContainer* c = context ? providerScopeOf(context) : nullptr;
  // Without a widget, or outside a provider scope, nothing is shown and the caller is not told.
  if (!c) return;
  showErrorToast(c->read(translationsProvider)->errors().network().serviceUnavailable(), context);
}

namespace {

QCoro::Task<std::optional<bool>> avatarDialogNotAvailable(QString, QWidget* context) {
  showServiceNotAvailableToast(context);
  co_return std::nullopt;
}

QCoro::Task<> serviceNotAvailable(QWidget* context) {
  showServiceNotAvailableToast(context);
  co_return;
}

QCoro::Task<std::vector<FaqCategoryEntry>> faqNotAvailable(Ref) {
  // The co_return below makes this function a coroutine, so the exception is held in the task and
  // reaches whoever awaits it instead of leaving the call itself.
  throw FeatureNotAvailable("the FAQ");
  co_return {};
}

}  // namespace

const Provider<ProfileServices> profileServicesProvider("profileServicesProvider", [](Ref) {
  ProfileServices s;
  s.showDesktopAvatarEditDialog = avatarDialogNotAvailable;
  s.showDesktopAccountDeletionDialog = showServiceNotAvailableToast;
  s.showDesktopReviewDialog = showServiceNotAvailableToast;
  s.checkForUpdates = serviceNotAvailable;
  s.loadFaqCategories = faqNotAvailable;
  s.openReviewStoreListing = [](QWidget*) { return openReviewStoreListing(); };
  return s;
});

// Watching the services, not just reading them, makes the list load again when another set is
// bound.
const FutureProvider<std::vector<FaqCategoryEntry>> profileFaqCategoriesProvider(
    "profileFaqCategoriesProvider",
    [](Ref ref) { return ref.watch(profileServicesProvider).loadFaqCategories(ref); });

}  // namespace zorva
