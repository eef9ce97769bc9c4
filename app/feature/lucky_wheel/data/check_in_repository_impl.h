#pragma once

#include <functional>
#include <memory>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "core/network/session_stamp.h"
#include "feature/lucky_wheel/data/check_in_dao.h"
#include "feature/lucky_wheel/data/check_in_repository.h"
#include "feature/lucky_wheel/data/lucky_wheel_api.h"
#include "platform/async/async_mutex.h"
#include "platform/os/time_zone.h"

namespace zorva {

// One lock per instance orders the summary and history refreshes; they are
// never merged. checkIn and lottery take no lock: the last write wins.
class CheckInRepositoryImpl : public CheckInRepository,
                              public InfraLogger<CheckInRepositoryImpl>,
                              public std::enable_shared_from_this<CheckInRepositoryImpl> {
 public:
  // Whether the user is signed in, read when a refresh starts.
  using AuthCheck = std::function<QCoro::Task<bool>()>;

  CheckInRepositoryImpl(std::shared_ptr<LuckyWheelApi> api, std::shared_ptr<db::AppDatabase> database,
                        AuthCheck isAuthenticated, TimeZoneLookup localZone, SessionStamp session = {});

  Stream<CheckInModel> watchCheckInSummary() override;
  QCoro::Task<CheckInModel> checkIn() override;
  QCoro::Task<CheckInModel> lottery() override;
  QCoro::Task<CheckInHistoryModel> getCheckInHistory() override;
  QCoro::Task<> refreshHistory() override;

  struct SummaryPump;
  QCoro::Task<> drainSummaries(std::shared_ptr<SummaryPump> pump);
  CheckInDao& dao() { return dao_; }

 private:
  QCoro::Task<CheckInModel> summaryOf(std::optional<CheckInModel> row);
  QCoro::Task<> refreshSummaryWithLock();
  QCoro::Task<> fetchAndInsertSummary();
  QCoro::Task<> fetchAndInsertHistory();
  // The local IANA zone, asked anew before every call.
  QString localZone() const;

  AsyncMutex lock_;
  std::shared_ptr<LuckyWheelApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  CheckInDao dao_;
  AuthCheck isAuthenticated_;
  TimeZoneLookup localZone_;
  SessionStamp session_;
};

}  // namespace zorva
