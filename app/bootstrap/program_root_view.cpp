/*
 * Builds App with two factories that each wrap a widget passed to them; both keep a plain pointer
 * to the container, so the container must outlive every call to them.
 */
#include "bootstrap/program_root_view.h"

#include "feature/app_update/presentation/view/update_reminder_presentation_host.h"
#include "feature/desktop/window_wrapper.h"
#include "screen/app.h"

namespace zorva {

QWidget* programRootView(ProviderContainer& container) {
  RootViewHosts hosts;
  ProviderContainer* c = &container;
  hosts.updateReminderHost = [c](QWidget* routed) -> QWidget* {
    return new UpdateReminderPresentationHost(*c, routed);
  };
  hosts.windowWrapper = [c](QWidget* child) -> QWidget* { return new WindowWrapper(*c, child); };
  return new App(container, std::move(hosts));
}

}  // namespace zorva
