#pragma once

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/lucky_wheel/presentation/state/check_in_history_state.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The stored check-in days for the calendar, refreshed from the backend at
// every build; kept for the run once created. Finding today among the days
// skips today's check-in reminder.
class CheckInHistoryController : public AsyncNotifier<CheckInHistoryState>,
                                 public PresLogger<CheckInHistoryController> {
 public:
  QCoro::Task<CheckInHistoryState> build() override;
};

extern const AsyncNotifierProvider<CheckInHistoryController> checkInHistoryControllerProvider;

}  // namespace zorva
