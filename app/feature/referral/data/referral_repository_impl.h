/*
 * Declares a repository that stands between the referral API and the local database. The first
 * page of records goes through the CachedFirstPage base, which works on the stored page through
 * the private hooks here, while the totals have a DAO, a lock and refresh methods of their own.
 * The watch methods hand out the DAO streams directly, so a watcher learns of new data from the
 * database and not from the call that fetched it.
 */
#pragma once

#include <QDateTime>
#include <chrono>
#include <memory>
#include <optional>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "core/paging/cached_first_page.h"
#include "feature/referral/data/referral_api.h"
#include "feature/referral/data/referral_dao.h"
#include "feature/referral/data/referral_repository.h"
#include "feature/referral/data/referral_stat_dao.h"
#include "platform/async/async_mutex.h"

namespace zorva {

// One instance serves the whole run: its last refresh time outlives leaving
// the invitation pages and even a sign-out. The records lock and the stats
// lock are independent; jobs under one lock run one after another, never
// merged. A failure to fetch a stale first page again is thrown.
class ReferralRepositoryImpl : public ReferralRepository,
                               public CachedFirstPage<ReferralRepositoryImpl, ReferralModel>,
                               public InfraLogger<ReferralRepositoryImpl>,
                               public std::enable_shared_from_this<ReferralRepositoryImpl> {
 public:
  static constexpr int firstPage = 1;
  // Two further pages long. Page 1 at this size covers records 1 to 50, so the next request at
  // furtherPageSize is page 3, records 51 to 75. A change to either size has to agree with the
  // starting page in ReferralPaginationState.
  static constexpr int firstPageSize = 50;
  static constexpr int furtherPageSize = 25;
  static constexpr std::chrono::milliseconds refreshThrottle = std::chrono::minutes(5);
  static constexpr std::chrono::milliseconds freshFor = std::chrono::hours(6);
  static constexpr const char* dataType = "referrals";

  ReferralRepositoryImpl(std::shared_ptr<ReferralApi> api, std::shared_ptr<db::AppDatabase> database,
                         SessionStamp session = {});

  QCoro::Task<> createSignupReferral(QString code) override;
  QCoro::Task<> refreshIfNeeded() override;
  QCoro::Task<> refresh() override;
  QCoro::Task<ReferralPage> loadPage(int page, int pageSize) override;
  QCoro::Task<ReferralPage> getReferrals() override;
  Stream<std::vector<ReferralModel>> watchReferrals() override { return dao_.watchReferrals(); }
  QCoro::Task<bool> hasCachedData() override;
  QCoro::Task<ReferralStatModel> getStats() override;
  QCoro::Task<> refreshStats() override;
  Stream<std::optional<ReferralStatModel>> watchStats() override { return statDao_.watchStats(); }
  QCoro::Task<bool> hasStatsCachedData() override;
  QCoro::Task<QString> generateDubLink() override;

  std::optional<QDateTime> lastRefreshTime() const { return lastRefreshTime_; }

 private:
  // The base calls the private hooks below on this class, so their names and signatures must stay
  // what it expects.
  friend class CachedFirstPage;
  QCoro::Task<ReferralPage> fetchPage(int page, int pageSize);
  std::vector<ReferralModel> readStoredPage() { return dao_.getReferralsModel(); }
  void replaceStoredPage(const std::vector<ReferralModel>& records) { dao_.saveReferrals(records); }
  void clearStoredPage() { dao_.deleteAll(); }
  bool hasStoredPage() { return dao_.hasCachedData(); }
  // Takes the time from the database clock, the same one that dates the totals row in
  // ReferralStatDao.
  void onFirstPageStored() { lastRefreshTime_ = database_->now(); }

  QCoro::Task<> statRefreshWithLock();
  QCoro::Task<> fetchAndInsertStats();

  // Held in memory, so a new run starts with none even when records are still stored.
  std::optional<QDateTime> lastRefreshTime_;
  AsyncMutex statsLock_;
  std::shared_ptr<ReferralApi> api_;
  // Has to stay above the DAOs: members are built in this order and destroyed in reverse, and
  // ReferralStatDao keeps only a plain reference to the database.
  std::shared_ptr<db::AppDatabase> database_;
  ReferralDao dao_;
  ReferralStatDao statDao_;
  SessionStamp session_;
};

}  // namespace zorva
