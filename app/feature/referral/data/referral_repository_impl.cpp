/*
 * Serves referral records and totals from the database and fetches them from the API when they are
 * missing or old. The first page of records goes through the CachedFirstPage base, while the
 * totals have their own freshness check, lock and save below. Public operations turn API errors
 * into repository failures. Most coroutines first take a shared pointer to this object, which
 * keeps it alive while they are suspended, so it must be owned by a shared_ptr.
 */
#include "feature/referral/data/referral_repository_impl.h"

#include "core/data/repository_errors.h"
#include "core/database/app_database_provider.h"
#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Ids restart at 1 for each page: the first record of page 2 gets id 1 again, so they are not
// unique across pages.
std::vector<ReferralModel> numbered(const PageDto<ReferRewardDto>& page) {
  std::vector<ReferralModel> out;
  out.reserve(page.content().size());
  std::int64_t position = 1;
  for (const auto& dto : page.content()) out.push_back(ReferralModel::fromDto(dto, position++));
  return out;
}

}  // namespace

// The base is initialised before the members, so it can use the database and session parameters
// before they are moved from. The two DAOs bind to *database_, which must therefore be declared
// ahead of them.
ReferralRepositoryImpl::ReferralRepositoryImpl(std::shared_ptr<ReferralApi> api,
                                               std::shared_ptr<db::AppDatabase> database, SessionStamp session)
    : CachedFirstPage(*database,
                      {.dataType = dataType,
                       .firstPageSize = firstPageSize,
                       .whenRefreshFails = StaleFirstPage::throwFailure,
                       .wrapReadErrors = false},
                      session),
      api_(std::move(api)),
      database_(std::move(database)),
      dao_(*database_),
      statDao_(*database_),
      session_(std::move(session)) {}

QCoro::Task<> ReferralRepositoryImpl::createSignupReferral(QString code) {
  const auto self = shared_from_this();
  std::exception_ptr error;
  try {
    co_await api_->createSignupReferral(CreateSignupReferralRequest{code});
  } catch (...) {
    // A catch block cannot contain co_await, so errors are kept and handled after it. A failed
    // redemption throws below, before any refresh is tried.
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
  // The code is redeemed at this point; a failed refresh must not make the
  // form keep a used code, so it is only reported.
  std::exception_ptr refreshError;
  try {
    co_await refreshIfNeeded();
  } catch (...) {
    refreshError = std::current_exception();
  }
  if (refreshError) {
    logger().warning("Refresh after signup referral failed: ", failureFromException(refreshError));
  }
}

QCoro::Task<> ReferralRepositoryImpl::refreshIfNeeded() {
  const auto self = shared_from_this();
  const QDateTime now = database_->now();
  // After a refresh at 10:00 a call at 10:04 is skipped and one at 10:05 goes through, since
  // exactly five minutes is no longer less than the limit. With no refresh recorded yet, the call
  // always goes through.
  if (lastRefreshTime_ && lastRefreshTime_->msecsTo(now) < refreshThrottle.count()) {
    logger().debug("Skipping refresh: too soon");
    co_return;
  }
  co_await refreshFirstPage();
}

QCoro::Task<> ReferralRepositoryImpl::refresh() {
  const auto self = shared_from_this();
  co_await refreshFirstPage();
}

QCoro::Task<ReferralPage> ReferralRepositoryImpl::fetchPage(int page, int pageSize) {
  const auto dto = co_await api_->getReferredList(page, pageSize);
  co_return ReferralPage{numbered(dto), dto.hasNext};
}

QCoro::Task<ReferralPage> ReferralRepositoryImpl::loadPage(int page, int pageSize) {
  const auto self = shared_from_this();
  co_return co_await furtherPage(page, pageSize);
}

QCoro::Task<ReferralPage> ReferralRepositoryImpl::getReferrals() {
  const auto self = shared_from_this();
  co_return co_await storedFirstPage();
}

QCoro::Task<bool> ReferralRepositoryImpl::hasCachedData() {
  const auto self = shared_from_this();
  co_return co_await hasStoredFirstPage();
}

QCoro::Task<ReferralStatModel> ReferralRepositoryImpl::getStats() {
  const auto self = shared_from_this();
  // Read before the refresh, so this copy can still be returned if the refresh fails.
  const auto stored = statDao_.getStats();
  const auto age = statDao_.getCacheAge();
  if (stored && age && *age <= freshFor) co_return *stored;
  std::exception_ptr error;
  try {
    co_await statRefreshWithLock();
    auto fresh = statDao_.getStats();
    // The refresh can end without an error and without saving, when the session changed during the
    // request. With no row to return, that becomes an error here.
    if (!fresh) throw db::StateError("referral totals not found after refresh");
    co_return *fresh;
  } catch (...) {
    error = std::current_exception();
  }
  try {
    // Rethrown only to sort it by type: a known failure goes on unchanged and anything else is
    // wrapped as unexpected, but both only when there are no stored totals to fall back on.
    std::rethrow_exception(error);
  } catch (const FailureException&) {
    logger().warning("Failed to refresh stats, falling back to cache", failureFromException(error));
    if (!stored) throw;
  } catch (...) {
    logger().warning("Unexpected error refreshing stats: " + exceptionText(error), error);
    if (!stored) throwUnexpected(error);
  }
  // Reached only with stored totals, as both handlers throw without them.
  co_return *stored;
}

QCoro::Task<> ReferralRepositoryImpl::refreshStats() {
  const auto self = shared_from_this();
  co_await statRefreshWithLock();
}

QCoro::Task<> ReferralRepositoryImpl::statRefreshWithLock() {
  const auto self = shared_from_this();
  // The guard lives until the fetch and save are done, so refreshes of the totals run one after
  // another. A waiting caller then makes its own request.
  auto guard = co_await statsLock_.lock();
  co_await fetchAndInsertStats();
}

QCoro::Task<> ReferralRepositoryImpl::fetchAndInsertStats() {
  const auto self = shared_from_this();
  // Taken before the request and compared after it, so totals asked for in one session are not
  // saved into the next. Such a late answer is dropped silently.
  const int session = session_.take();
  std::exception_ptr error;
  try {
    const auto dto = co_await api_->getReferredStats();
    if (session_.isCurrent(session)) statDao_.saveStats(ReferralStatModel::fromDto(dto));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<bool> ReferralRepositoryImpl::hasStatsCachedData() { co_return statDao_.hasCachedData(); }

QCoro::Task<QString> ReferralRepositoryImpl::generateDubLink() {
  const auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const auto answer = co_await api_->generateDubLink();
    co_return answer.dubLink;
  } catch (...) {
    error = std::current_exception();
  }
  // Must throw, since the coroutine has no value to return on this path.
  throwRepositoryFailure(error);
}

// Created once and kept for the run, so one last refresh time and one pair of
// locks serve every caller.
const Provider<std::shared_ptr<ReferralRepository>> referralRepositoryProvider(
    "referralRepositoryProvider", [](Ref ref) -> std::shared_ptr<ReferralRepository> {
      // Uses read rather than watch, so a replaced API object does not rebuild the repository.
      return std::make_shared<ReferralRepositoryImpl>(ref.read(referralApiProvider),
                                                      ref.read(db::appDatabaseProvider),
                                                      SessionStamp::of(ref.container()));
    });

}  // namespace zorva
