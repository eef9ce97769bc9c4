/*
 * Connects the lucky wheel API with the cached check-in row. Answers from the backend are written
 * to the row, and summary listeners learn of them through the database watch rather than from the
 * call that fetched them. Each listener has a queue that is drained in order, because an empty
 * table makes handling one emission wait for a network fetch. Every request notes the session
 * beforehand, and its answer is stored only if that session is still current. The coroutines hold
 * a shared pointer to the repository, so it has to be created through make_shared or another
 * shared_ptr.
 */
#include "feature/lucky_wheel/data/check_in_repository_impl.h"

#include <deque>

#include "core/data/repository_errors.h"
#include "core/database/app_database_provider.h"
#include "core/error/app_failures.h"
#include "core/error/service_error_handler.h"
#include "core/network/auth_notifier.h"
#include "platform/async/detached_task.h"

namespace zorva {

// The state of one listener, shared by its subscription, the watch callbacks and a running drain.
// queue holds rows not handled yet, where nullopt stands for an empty table; busy marks that a
// drain is already working through them.
struct CheckInRepositoryImpl::SummaryPump {
  StreamListener<CheckInModel> listener;
  std::deque<std::optional<CheckInModel>> queue;
  bool busy = false;
  bool cancelled = false;
  Subscription source;
};

namespace {

// The request body for checkIn and lottery, for example {"tzid":"Europe/Berlin"}.
json::OrderedJson zoneBody(const QString& zone) {
  json::OrderedJson body = json::OrderedJson::object();
  body["tzid"] = json::str(zone);
  return body;
}

// Each listener gets its own watch of the row; its emissions are handled one
// at a time, in order.
class SummarySource : public detail::StreamSource<CheckInModel> {
 public:
  explicit SummarySource(std::shared_ptr<CheckInRepositoryImpl> repository)
      : repository_(std::move(repository)) {}

  Subscription listen(StreamListener<CheckInModel> listener) override {
    using Pump = CheckInRepositoryImpl::SummaryPump;
    auto pump = std::make_shared<Pump>();
    pump->listener = std::move(listener);
    auto repository = repository_;
    // The pump owns source, and source holds these callbacks. A strong pointer in them would form
    // a cycle that keeps the pump alive forever.
    std::weak_ptr<Pump> weak = pump;
    pump->source = repository->dao().watchCheckInModel().listen(
        [repository, weak](const std::optional<CheckInModel>& row) {
          auto p = weak.lock();
          if (!p || p->cancelled) return;
          p->queue.push_back(row);
          startTask("check_in_repository_impl: drainSummaries", repository->drainSummaries(p));
        },
        [weak](std::exception_ptr e) {
          auto p = weak.lock();
          if (p && !p->cancelled && p->listener.onError) p->listener.onError(e);
        });
    // This closure keeps the pump alive between emissions. The flag is set before the source is
    // cancelled, so a drain that is suspended in a fetch delivers nothing when it resumes.
    return Subscription([pump] {
      pump->cancelled = true;
      pump->source.cancel();
    });
  }

 private:
  std::shared_ptr<CheckInRepositoryImpl> repository_;
};

}  // namespace

CheckInRepositoryImpl::CheckInRepositoryImpl(std::shared_ptr<LuckyWheelApi> api,
                                             std::shared_ptr<db::AppDatabase> database,
                                             AuthCheck isAuthenticated, TimeZoneLookup localZone,
                                             SessionStamp session)
    : api_(std::move(api)),
      database_(std::move(database)),
      dao_(*database_),
      isAuthenticated_(std::move(isAuthenticated)),
      localZone_(std::move(localZone)),
      session_(std::move(session)) {}

// Throws on a missing lookup or a blank zone, so no request goes out without a usable zone.
QString CheckInRepositoryImpl::localZone() const {
  const QString zone = localZone_ ? localZone_() : QString();
  if (zone.trimmed().isEmpty()) throw std::runtime_error("the local time zone is unknown");
  return zone;
}

Stream<CheckInModel> CheckInRepositoryImpl::watchCheckInSummary() {
  return Stream<CheckInModel>(std::make_shared<SummarySource>(shared_from_this()));
}

QCoro::Task<> CheckInRepositoryImpl::drainSummaries(std::shared_ptr<SummaryPump> pump) {
  const auto self = shared_from_this();
  // If row B arrives while row A waits for its fetch, B's drain returns here and the first drain's
  // loop picks B up after A. busy is a plain bool, so emissions and drains must stay on one
  // thread.
  if (pump->busy) co_return;
  pump->busy = true;
  while (!pump->queue.empty() && !pump->cancelled) {
    auto row = std::move(pump->queue.front());
    pump->queue.pop_front();
    std::optional<CheckInModel> summary;
    std::exception_ptr error;
    try {
      summary = co_await summaryOf(std::move(row));
    } catch (...) {
      error = std::current_exception();
    }
    // The listener may have cancelled during the co_await, so the flag is checked again before
    // delivery.
    if (pump->cancelled) break;
    if (error) {
      if (pump->listener.onError) pump->listener.onError(error);
    } else if (pump->listener.onData) {
      // summary is set here, because summaryOf either returns a value or throws. The call stands
      // outside the try block, so an exception from the listener is not reported back to it as a
      // failed fetch.
      pump->listener.onData(*summary);
    }
  }
  pump->busy = false;
}

// Turns one emission into what the listener sees: no row triggers a fetch, a row from another day
// shows 0 coins, and a row from today passes unchanged.
QCoro::Task<CheckInModel> CheckInRepositoryImpl::summaryOf(std::optional<CheckInModel> row) {
  const auto self = shared_from_this();
  if (!row) {
    co_await refreshSummaryWithLock();
    // The refresh returns nothing, so its outcome is read back from the table.
    if (auto stored = dao_.getCheckInModel()) co_return *stored;
    // Signed out (the refresh skipped its request) or the row went again.
    throw FailureException(InfraFailure::unexpected(
        std::make_exception_ptr(std::runtime_error("CheckIn data not found after refresh")),
        makeStackTrace({})));
  }
  if (dao_.isCacheFromPreviousDay()) {
    logger().debug("Cache is from previous day, resetting coin balance to 0 for UI");
    // Only the copy changes. With 40 coins stored yesterday the listener sees 0, while the row
    // keeps 40 until a new answer is written.
    auto shown = *row;
    shown.latestCoinBalance = 0;
    co_return shown;
  }
  co_return *row;
}

QCoro::Task<CheckInModel> CheckInRepositoryImpl::checkIn() {
  const auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const QString zone = localZone();
    // Taken before the request and compared after it. If the session changed while waiting, the
    // answer still goes to the caller but is not written to the cache, where it would mix with
    // another session's data.
    const int session = session_.take();
    const auto model = CheckInModel::fromDto(co_await api_->checkIn(zoneBody(zone)));
    if (session_.isCurrent(session)) dao_.insertOrUpdateSummary(model);
    co_return model;
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

// Follows the same path as checkIn, and its answer replaces the same summary columns.
QCoro::Task<CheckInModel> CheckInRepositoryImpl::lottery() {
  const auto self = shared_from_this();
  std::exception_ptr error;
  try {
    const QString zone = localZone();
    const int session = session_.take();
    const auto model = CheckInModel::fromDto(co_await api_->lottery(zoneBody(zone)));
    if (session_.isCurrent(session)) dao_.insertOrUpdateSummary(model);
    co_return model;
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

QCoro::Task<CheckInHistoryModel> CheckInRepositoryImpl::getCheckInHistory() {
  const auto self = shared_from_this();
  std::exception_ptr error;
  try {
    auto history = dao_.getCheckInHistoryModel();
    // A missing row is thrown as an ordinary error, so it leaves through throwRepositoryFailure
    // like the others.
    if (!history) throw std::runtime_error("no check-in row");
    co_return *history;
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

QCoro::Task<> CheckInRepositoryImpl::refreshHistory() {
  const auto self = shared_from_this();
  // The guard lives until the coroutine ends, also when the fetch throws, so a waiting refresh
  // starts only after this one has written or failed.
  auto guard = co_await lock_.lock();
  co_await fetchAndInsertHistory();
}

QCoro::Task<> CheckInRepositoryImpl::refreshSummaryWithLock() {
  const auto self = shared_from_this();
  auto guard = co_await lock_.lock();
  co_await fetchAndInsertSummary();
}

QCoro::Task<> CheckInRepositoryImpl::fetchAndInsertSummary() {
  const auto self = shared_from_this();
  // Asked while the lock is held, so a user who signed out while this refresh waited its turn
  // causes no request. Skipping is not an error: the caller returns normally and finds the table
  // unchanged.
  if (!co_await isAuthenticated_()) {
    logger().debug("Skipping summary fetch: user not authenticated");
    co_return;
  }
  std::exception_ptr error;
  try {
    const QString zone = localZone();
    const int session = session_.take();
    auto summary = CheckInModel::fromDto(co_await api_->getLotteryBalance(zone));
    if (session_.isCurrent(session)) dao_.insertOrUpdateSummary(summary);
  } catch (...) {
    error = std::current_exception();
  }
  // Unlike in checkIn, success also reaches this point, so the error has to be tested.
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<> CheckInRepositoryImpl::fetchAndInsertHistory() {
  const auto self = shared_from_this();
  if (!co_await isAuthenticated_()) {
    logger().debug("Skipping history fetch: user not authenticated");
    co_return;
  }
  std::exception_ptr error;
  try {
    const QString zone = localZone();
    const int session = session_.take();
    auto history = CheckInHistoryModel::fromDto(co_await api_->getCheckInHistory(zone));
    // Writes the days only; the summary and its age stay as they were.
    if (session_.isCurrent(session)) dao_.updateHistory(history);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

const Provider<std::shared_ptr<CheckInRepository>> checkInRepositoryProvider(
    "checkInRepositoryProvider",
    [](Ref ref) -> std::shared_ptr<CheckInRepository> {
      // The sign-in check runs long after this builder has returned, so it captures a container
      // handle instead of the Ref.
      const ContainerHandle container = ref.container().handle();
      return std::make_shared<CheckInRepositoryImpl>(
          ref.watch(luckyWheelApiProvider), ref.watch(db::appDatabaseProvider),
          [container] { return signedInOnceKnown(container); }, ref.read(localTimeZoneProvider),
          SessionStamp::of(ref.container()));
    },
    Lifetime::autoDispose);

}  // namespace zorva
