#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "feature/lucky_wheel/data/models/check_in_history_model.h"
#include "feature/lucky_wheel/data/models/check_in_model.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// The check-in summary and days: one cached row, written only with the
// backend's answers. Every operation that waits throws FailureException.
class CheckInRepository {
 public:
  virtual ~CheckInRepository() = default;
  // The cached summary; fetched when the table is empty, shown with 0 coins
  // when written on an earlier local date. Failures are error events; the
  // stream goes on after them.
  virtual Stream<CheckInModel> watchCheckInSummary() = 0;
  // The answer still carries checkinPerformed, the rewards and the exchange id.
  virtual QCoro::Task<CheckInModel> checkIn() = 0;
  virtual QCoro::Task<CheckInModel> lottery() = 0;
  // The stored days; no network. Fails without a row.
  virtual QCoro::Task<CheckInHistoryModel> getCheckInHistory() = 0;
  virtual QCoro::Task<> refreshHistory() = 0;
};

extern const Provider<std::shared_ptr<CheckInRepository>> checkInRepositoryProvider;

}  // namespace zorva
