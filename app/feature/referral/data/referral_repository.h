#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "feature/referral/data/models/referral_model.h"
#include "feature/referral/data/models/referral_stat_model.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// A page of referral records and whether a further page exists.
using ReferralPage = std::pair<std::vector<ReferralModel>, bool>;

// The referral records and totals, cache-first. Every operation that waits
// throws FailureException.
class ReferralRepository {
 public:
  virtual ~ReferralRepository() = default;
  virtual QCoro::Task<> createSignupReferral(QString code) = 0;
  // The first-page refresh unless the last one succeeded less than 5 minutes ago.
  virtual QCoro::Task<> refreshIfNeeded() = 0;
  virtual QCoro::Task<> refresh() = 0;
  // A further page, not stored; ids count from 1 within the page.
  virtual QCoro::Task<ReferralPage> loadPage(int page, int pageSize) = 0;
  // The stored first page, refreshed first when older than 6 hours.
  virtual QCoro::Task<ReferralPage> getReferrals() = 0;
  virtual Stream<std::vector<ReferralModel>> watchReferrals() = 0;
  virtual QCoro::Task<bool> hasCachedData() = 0;
  virtual QCoro::Task<ReferralStatModel> getStats() = 0;
  virtual QCoro::Task<> refreshStats() = 0;
  virtual Stream<std::optional<ReferralStatModel>> watchStats() = 0;
  virtual QCoro::Task<bool> hasStatsCachedData() = 0;
  virtual QCoro::Task<QString> generateDubLink() = 0;
};

extern const Provider<std::shared_ptr<ReferralRepository>> referralRepositoryProvider;

}  // namespace zorva
