/*
 * Connects two typed routes to the widgets they show. The update route carries plain callbacks,
 * which are wrapped into the awaitable actions the sheet expects, while the sample page needs only
 * the container.
 */
#include "feature/app_update/presentation/view/app_update_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/app_update/presentation/view/update_bottom_sheet.h"
#include "feature/app_update/presentation/view/update_test_tools.h"

namespace zorva {

void registerAppUpdatePages(RoutePageRegistry& registry) {
  registerPage<UpdateBottomSheetRoute>(registry, [](const UpdateBottomSheetRoute& route, const PageContext& c) -> QWidget* {
    // No task and no answer: the description shows, never the skip button.
    UpdateSheetRequest request{route.isForceUpdate ? UpdateSheetType::mandatory : UpdateSheetType::optionalExternal,
                               UpdateLaunchTarget::websiteDownloads, std::nullopt, std::nullopt};
    UpdateBottomSheetActions actions;
    // A route opened without callbacks gets an empty set, so its main button does nothing when
    // pressed.
    const auto callbacks = route.extra.value_or(UpdateBottomSheetCallbacks{});
    actions.primary = callbacks.onUpdate;
    if (callbacks.onRemindLater) {
      // Wraps a void callback as an awaitable one. True closes the sheet once f returns, and since
      // the body never suspends, the captured f is not used after the lambda is gone.
      actions.remindLater = [f = callbacks.onRemindLater]() -> QCoro::Task<bool> {
        f();
        co_return true;
      };
    }
    if (callbacks.onIgnore) {
      actions.skip = [f = callbacks.onIgnore]() -> QCoro::Task<bool> {
        f();
        co_return true;
      };
    }
    return new UpdateBottomSheet(c.container, request, actions, nullptr);
  });
  registerPage<NotificationExampleRoute>(registry, [](const NotificationExampleRoute&, const PageContext& c) {
    return new NotificationExamplePage(c.container);
  });
}

}  // namespace zorva
