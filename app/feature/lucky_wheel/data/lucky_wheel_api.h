#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "feature/lucky_wheel/data/dtos/check_in_history_dto.h"
#include "feature/lucky_wheel/data/dtos/check_in_summary_dto.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// Check-in, draw, balance and check-in days. The caller passes the local
// zone; the client sends only what it is given. Throws rest::RestException
// for a failed exchange and std::invalid_argument for an unreadable answer.
class LuckyWheelApi {
 public:
  explicit LuckyWheelApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~LuckyWheelApi() = default;

  // POST /api/v1/private/checkins with the body map as given.
  virtual QCoro::Task<CheckInSummaryDto> checkIn(json::OrderedJson body);
  // POST /api/v1/private/lotteries with the body map as given.
  virtual QCoro::Task<CheckInSummaryDto> lottery(json::OrderedJson body);
  virtual QCoro::Task<CheckInSummaryDto> getLotteryBalance(QString tzid);
  // Always the first page of 20 days.
  virtual QCoro::Task<CheckInHistoryDto> getCheckInHistory(QString tzid);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<LuckyWheelApi>> luckyWheelApiProvider;

}  // namespace zorva
