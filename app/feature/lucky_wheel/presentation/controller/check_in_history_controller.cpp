#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"

#include "core/localization/translations_provider.h"
#include "core/network/network_settings.h"
#include "feature/lucky_wheel/data/check_in_info_service.h"
#include "feature/lucky_wheel/presentation/controller/check_in_reminder_skip.h"
#include "gen/translations.h"

namespace zorva {

QCoro::Task<CheckInHistoryState> CheckInHistoryController::build() {
  const ContainerHandle container = ref().container().handle();
  auto service = ref().read(checkInInfoServiceProvider);
  Clock* clock = ref().read(networkClockProvider);
  const auto refreshed = co_await service->refreshHistory();
  if (refreshed.isError()) {
    logger().warning("History refresh failed: ", refreshed.failureOrNull());
  } else {
    logger().debug("History refresh done");
  }
  const auto history = co_await service->getCheckInHistory();
  // An Error has no value: the build fails with that, not with the failure.
  CheckInHistoryState state{history.value().checkInDates};
  // The container (and with it the clock) may have gone during the requests.
  ProviderContainer* c = container.get();
  if (c && state.hadCheckInToday(clock->now().toLocalTime().date())) {
    startSkippingTodayCheckInReminder(*c, *c->read(translationsProvider), logger());
  }
  co_return state;
}

const AsyncNotifierProvider<CheckInHistoryController> checkInHistoryControllerProvider(
    "checkInHistoryControllerProvider");

}  // namespace zorva
