/*
 * Declares the check-in operations that callers use and an implementation that forwards them to a
 * shared repository. Single operations report failure in their Result, while the summary arrives
 * as a stream, so a caller has to handle both forms.
 */
#pragma once

#include <memory>

#include "core/error/result.h"
#include "feature/lucky_wheel/data/check_in_repository.h"

namespace zorva {

// The check-in repository's outcomes as Results, except the summary stream,
// which passes unchanged (its failures are error events).
class CheckInInfoService {
 public:
  virtual ~CheckInInfoService() = default;
  virtual Stream<CheckInModel> watchCheckInSummary() = 0;
  virtual QCoro::Task<Result<CheckInModel>> checkIn() = 0;
  virtual QCoro::Task<Result<CheckInModel>> lottery() = 0;
  virtual QCoro::Task<Result<CheckInHistoryModel>> getCheckInHistory() = 0;
  // Success carries no data; the new days have to be read with getCheckInHistory afterwards.
  virtual QCoro::Task<Result<Unit>> refreshHistory() = 0;
};

class CheckInInfoServiceImpl : public CheckInInfoService {
 public:
  // The repository must not be null, since the methods use it without a check.
  explicit CheckInInfoServiceImpl(std::shared_ptr<CheckInRepository> repository)
      : repository_(std::move(repository)) {}
  Stream<CheckInModel> watchCheckInSummary() override { return repository_->watchCheckInSummary(); }
  QCoro::Task<Result<CheckInModel>> checkIn() override;
  QCoro::Task<Result<CheckInModel>> lottery() override;
  QCoro::Task<Result<CheckInHistoryModel>> getCheckInHistory() override;
  QCoro::Task<Result<Unit>> refreshHistory() override;

 private:
  // Shared, because a running call holds its own copy beyond the life of this object.
  std::shared_ptr<CheckInRepository> repository_;
};

extern const Provider<std::shared_ptr<CheckInInfoService>> checkInInfoServiceProvider;

}  // namespace zorva
