#pragma once
// What the profile pages call of features that are built elsewhere: the
// avatar and account-deletion dialogs, the review dialog, the update check
// and the FAQ categories. Each default says "not available" (an error toast,
// or a failed load) until the owning feature binds its own; never a success.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "platform/state/async_providers.h"
#include "platform/state/provider.h"

class QWidget;

namespace zorva {

struct FaqCategoryEntry {
  std::int64_t id = 0;
  QString title;
  bool operator==(const FaqCategoryEntry&) const = default;
};

struct ProfileServices {
  // Completes with true after a saved avatar; false or none otherwise.
  std::function<QCoro::Task<std::optional<bool>>(QString imagePath, QWidget* context)> showDesktopAvatarEditDialog;
  std::function<void(QWidget* context)> showDesktopAccountDeletionDialog;
  std::function<void(QWidget* context)> showDesktopReviewDialog;
  // A manual update check; the update reminder reports its outcome itself.
  std::function<QCoro::Task<>(QWidget* context)> checkForUpdates;
  // The FAQ categories of the current locale; throws when they cannot be had.
  // It watches its source through the reference, so the categories load again
  // when that source is recreated (a language change).
  std::function<QCoro::Task<std::vector<FaqCategoryEntry>>(Ref)> loadFaqCategories;
  // Opens the store or review listing of the channel.
  std::function<QCoro::Task<>(QWidget* context)> openReviewStoreListing;
};

// The text of the toast an unbound service shows.
void showServiceNotAvailableToast(QWidget* context);

extern const Provider<ProfileServices> profileServicesProvider;
// The FAQ categories the help pane lists, through the bound service.
extern const FutureProvider<std::vector<FaqCategoryEntry>> profileFaqCategoriesProvider;

}  // namespace zorva
