/*
 * Serves nodes from the database and servers from a map in memory, and fetches the lines answer
 * when those do not suffice. Each fetch runs under lock_, carries the session revision read when
 * the operation began, and ends in storeLineResponse, which parses the lines and passes applyStore
 * to the session gate. applyStore writes the tables first, then replaces the map, its revision and
 * the refresh time. The map is used only while its revision equals the current session's.
 * Background tasks log their failures, while awaited fetches throw them.
 */
#include "feature/node/data/node_repository_impl.h"

#include <QTimer>

#include "core/database/app_database_provider.h"
#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "core/network/auth_notifier.h"
#include "core/network/auth_session_gate.h"
#include "core/network/network_settings.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/preferences.h"
#include "feature/tunnel/data/node_failure.h"
#include "platform/async/detached_task.h"
#include "platform/rest/rest_error.h"

namespace zorva {

namespace {

// What a thrown error becomes: an HTTP client error its mapped failure (when
// asked), a failure itself, anything else an unexpected failure.
std::shared_ptr<const Failure> mappedFailure(std::exception_ptr error, bool mapHttp = true) {
  // Rethrowing lets the handlers sort the error by type. The empty handler falls through to the
  // unexpected failure at the end, and so does a RestException when mapHttp is false.
  try {
    std::rethrow_exception(error);
  } catch (const rest::RestException& e) {
    if (mapHttp) return HttpExceptionMapper::mapHttpExceptionToFailure(e.error(), makeStackTrace({}));
  } catch (const FailureException& f) {
    return f.failure();
  } catch (...) {
  }
  return InfraFailure::unexpected(ErrorValue(error), makeStackTrace(exceptionText(error))).clone();
}

// Throws a FailureException, which mappedFailure hands on unchanged when the caller's own catch
// picks it up.
[[noreturn]] void throwUnexpected(const QString& text) {
  throw FailureException(InfraFailure::unexpected(ErrorValue(QVariant(text))));
}

}  // namespace

// The DAOs are built from the member database_, since the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so database_ must stay declared
// before both DAOs.
NodeRepositoryImpl::NodeRepositoryImpl(Ref ref, std::shared_ptr<ConnectionApi> api,
                                       std::shared_ptr<db::AppDatabase> database, Clock* clock)
    : ref_(std::move(ref)),
      api_(std::move(api)),
      database_(std::move(database)),
      nodeDao_(*database_),
      serverConfigDao_(*database_),
      clock_(clock) {}

QDateTime NodeRepositoryImpl::now() const {
  // Background work may outlive the provider (and with it the clock).
  if (!ref_.mounted()) throw ProviderDisposedError("nodeRepositoryProvider");
  return clock_->now();
}

int NodeRepositoryImpl::currentSessionRevision() const {
  return ref_.read(authNotifierProvider.notifier())->authSessionRevision();
}

// Callers pass the revision they read at their start, not the current one, so that the request and
// the later store refer to the same session.
rest::RequestOptions NodeRepositoryImpl::options(int revision) const {
  rest::RequestOptions o;
  o.extra.insert(QStringLiteral("auth_session_revision"), revision);
  return o;
}

std::optional<QString> NodeRepositoryImpl::clientIpForLines() const {
  // A preference of blanks only counts as no address.
  const QString ip = ref_.read(Preferences::publicIp).trimmed();
  if (ip.isEmpty()) return std::nullopt;
  return ip;
}

// Callers await this before they ask for lock_, so a slow token refresh does not keep the lock
// from others.
QCoro::Task<> NodeRepositoryImpl::waitForTokenRefreshIfNeeded() {
  auto controller = ref_.read(tokenRefreshControllerProvider);
  if (!controller->isRefreshing()) co_return;
  logger().debug(QStringLiteral("Waiting for token refresh before refreshing nodes"));
  co_await controller->refreshFuture();
}

void NodeRepositoryImpl::startPreload() {
  startTask("node_repository_impl: preloadServerConfigCache", preloadServerConfigCache(shared_from_this()));
}

// Leaves lastRefreshAt_ and storeCount_ alone: rows from the database make the map usable for this
// session but do not count as a fetched answer, so refreshIfNeeded still fetches.
QCoro::Task<> NodeRepositoryImpl::applyPreload(Self self,
                                               std::shared_ptr<const std::vector<ServerModel>> servers,
                                               int revision) {
  self->serverConfigCache_.clear();
  for (const ServerModel& s : *servers) self->serverConfigCache_.insert_or_assign(s.id(), s);
  self->serverConfigCacheRevision_ = revision;
  co_return;
}

QCoro::Task<> NodeRepositoryImpl::preloadServerConfigCache(Self self) {
  std::exception_ptr failed;
  try {
    const int revision = self->currentSessionRevision();
    auto guard = co_await self->lock_.lock();
    // Read only once the lock is held. A fetch that stored first is then already in these rows;
    // rows read before the wait could overwrite its newer servers in the map.
    auto servers = std::make_shared<const std::vector<ServerModel>>(self->serverConfigDao_.getAllNow());
    auto gate = self->ref_.read(authSessionMutationGateProvider);
    co_await gate->runIfCurrentVoid(
        revision, [self, servers, revision] { return applyPreload(self, servers, revision); });
    self->logger().debug("Preloaded " + QString::number(self->serverConfigCache_.size()) +
                         " server configs from DB");
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    self->logger().warning(
        QStringLiteral("preload server configs Failed"),
        InfraFailure::unexpected(ErrorValue(failed), makeStackTrace(exceptionText(failed))));
  }
}

QCoro::Task<ServerModel> NodeRepositoryImpl::getServerByNodeId(std::int64_t nodeId, bool useCache) {
  auto self = shared_from_this();
  std::exception_ptr failed;
  try {
    const int revision = currentSessionRevision();
    // Negative ids are the ones storeLineResponse gives to lines without a line id. They have no
    // server, so the call fails as restricted without a fetch.
    if (nodeId < 0) throwFailure(NodeFailure::restricted());
    // An empty revision equals no number, so nothing is served from the map before the first
    // preload or store, or after clearSessionCache.
    if (useCache && serverConfigCacheRevision_ == revision) {
      if (auto it = serverConfigCache_.find(nodeId); it != serverConfigCache_.end()) {
        ServerModel cached = it->second;
        refreshServerConfigInBackground();
        co_return cached;
      }
    }
    co_await waitForTokenRefreshIfNeeded();
    auto guard = co_await lock_.lock();
    ListLinesResponse response = co_await api_->listLines(clientIpForLines(), options(revision));
    // Read before the response is moved from in the next call.
    const bool restricted = response.restricted;
    co_await storeLineResponse(std::move(response), revision);
    // Thrown only after storing, so the nodes of a restricted answer still reach the node list.
    if (restricted) throwFailure(NodeFailure::restricted());
    // The map now holds this answer's servers. An id is missing if its line was absent, lacked a
    // protocol or configuration, or could not be parsed; the last case is logged separately by
    // storeLineResponse.
    if (auto it = serverConfigCache_.find(nodeId); it != serverConfigCache_.end()) co_return it->second;
    throwUnexpected("Line not found for lineId " + QString::number(nodeId));
  } catch (...) {
    failed = std::current_exception();
  }
  throw FailureException(mappedFailure(failed));
}

void NodeRepositoryImpl::refreshServerConfigInBackground() {
  const int revision = currentSessionRevision();
  // The weak pointer keeps a pending timer from holding the repository alive. The revision is
  // taken now, so if the session changes before the task stores, the gate discards the answer.
  std::weak_ptr<NodeRepositoryImpl> weak = weak_from_this();
  QTimer::singleShot(0, [weak, revision] {
    if (auto self = weak.lock())
      startTask("node_repository_impl: backgroundServerRefresh", backgroundServerRefresh(self, revision));
  });
}

// Self is taken by value so that the coroutine keeps the repository alive across its awaits. The
// caller awaits no result, so a failure ends in the log.
QCoro::Task<> NodeRepositoryImpl::backgroundServerRefresh(Self self, int revision) {
  std::exception_ptr failed;
  try {
    co_await self->waitForTokenRefreshIfNeeded();
    auto guard = co_await self->lock_.lock();
    ListLinesResponse response =
        co_await self->api_->listLines(self->clientIpForLines(), self->options(revision));
    co_await self->storeLineResponse(std::move(response), revision);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    self->logger().warning("Background ServerConfig refresh failed: " + mappedFailure(failed)->toString());
  }
}

QCoro::Task<std::vector<NodeModel>> NodeRepositoryImpl::getNodeList() {
  auto self = shared_from_this();
  std::exception_ptr failed;
  try {
    std::vector<NodeModel> nodes = nodeDao_.getNodeModelsNow();
    if (!nodes.empty()) {
      // Starts on every call that finds stored nodes; the time limit of refreshIfNeeded is not
      // consulted. The caller gets the stored list, and the fresh one reaches watchNodeList.
      startTask("node_repository_impl: backgroundListRefresh", backgroundListRefresh(self));
      co_return nodes;
    }
    co_await refreshWithLock();
    // Read from the table because refreshWithLock may return nothing when another call's store has
    // already filled it.
    co_return nodeDao_.getNodeModelsNow();
  } catch (...) {
    failed = std::current_exception();
  }
  // HTTP errors of the fetch were already mapped in fetchAndInsert. With false, a RestException
  // from elsewhere becomes an unexpected failure.
  throw FailureException(mappedFailure(failed, false));
}

QCoro::Task<> NodeRepositoryImpl::backgroundListRefresh(Self self) {
  std::exception_ptr failed;
  try {
    co_await self->refreshWithLock();
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed)
    self->logger().warning("Background refresh of NodeList failed: " + mappedFailure(failed)->toString());
}

// An empty result means that another call's store served this one.
QCoro::Task<std::optional<NodeRefreshResult>> NodeRepositoryImpl::refreshWithLock(bool force) {
  auto self = shared_from_this();
  const int revision = currentSessionRevision();
  co_await waitForTokenRefreshIfNeeded();
  // An answer stored after this point serves this call. Counting stores
  // rather than comparing times keeps two stores within one clock tick apart.
  const std::uint64_t requestedAt = storeCount_;
  auto guard = co_await lock_.lock();
  // If storeCount_ was 4 on asking and the lock's holder stored, it is now 5 and the fetch is
  // skipped. If the holder failed it is still 4 and this call fetches itself. A store for another
  // session, or one forgotten by clearSessionCache, does not count either.
  if (!force && lastRefreshSessionRevision_ == revision && lastRefreshAt_ && storeCount_ > requestedAt) {
    logger().debug(QStringLiteral("Skipping refresh inside lock: already refreshed while waiting"));
    co_return std::nullopt;
  }
  co_return co_await fetchAndInsert(revision);
}

// The caller must hold lock_.
QCoro::Task<NodeRefreshResult> NodeRepositoryImpl::fetchAndInsert(int revision) {
  std::exception_ptr failed;
  try {
    ListLinesResponse response = co_await api_->listLines(clientIpForLines(), options(revision));
    co_return co_await storeLineResponse(std::move(response), revision);
  } catch (const FailureException&) {
    // Already a failure, such as the discard of a stale session's answer; it passes on without the
    // error log below.
    throw;
  } catch (...) {
    failed = std::current_exception();
  }
  const auto failure = mappedFailure(failed);
  logger().error(QStringLiteral("insert nodes Failed"), failure);
  throw FailureException(failure);
}

QCoro::Task<NodeRefreshResult> NodeRepositoryImpl::refresh() {
  logger().debug(QStringLiteral("Refresh: ignoring cache and time constraints"));
  // With force the skip branch cannot be taken, so a result is present and value_or merely unwraps
  // it.
  auto result = co_await refreshWithLock(true);
  co_return result.value_or(NodeRefreshResult{});
}

QCoro::Task<> NodeRepositoryImpl::refreshIfNeeded() {
  const QDateTime current = now();
  const int revision = currentSessionRevision();
  if (lastRefreshSessionRevision_ == revision && lastRefreshAt_) {
    const qint64 sinceMs = lastRefreshAt_->msecsTo(current);
    // Milliseconds are scaled to microseconds for the comparison. With the limit at 300 s, 299,999
    // ms still skips and exactly 300,000 ms fetches.
    if (sinceMs * 1000 < refreshSkipMicroseconds) {
      logger().debug(QStringLiteral("Skipping refresh: too soon since last refresh"));
      co_return;
    }
  }
  co_await refreshWithLock();
}

// Works in memory only; the tables keep their rows. storeCount_ is not reset, because
// refreshWithLock relies on it never going down.
QCoro::Task<> NodeRepositoryImpl::clearSessionCache() {
  serverConfigCache_.clear();
  serverConfigCacheRevision_.reset();
  lastRefreshAt_.reset();
  lastRefreshSessionRevision_.reset();
  co_return;
}

Stream<std::vector<NodeModel>> NodeRepositoryImpl::watchNodeList() {
  // A failure while setting up the watch reaches the listener as a stream error, followed by the
  // close, instead of being thrown at the caller.
  try {
    return nodeDao_.watchNodeModels();
  } catch (...) {
    const std::exception_ptr e = std::current_exception();
    StreamController<std::vector<NodeModel>> failed(StreamKind::single);
    failed.addError(
        FailureException(InfraFailure::unexpected(ErrorValue(e), makeStackTrace(exceptionText(e)))));
    failed.close();
    return failed.stream();
  }
}

QCoro::Task<QString> NodeRepositoryImpl::fetchAndUpdateUserCountryCode() {
  co_await refreshIfNeeded();
  // applyStore writes this preference during a refresh; when the refresh is skipped, the value
  // stored earlier is returned.
  co_return ref_.read(Preferences::userCountryCode);
}

QCoro::Task<> NodeRepositoryImpl::applyStore(Self self, std::shared_ptr<const Store> store) {
  auto country = self->ref_.read(Preferences::userCountryCode.notifier());
  // The only suspension point comes first. From here on nothing else can run between the table
  // writes and the updates in memory.
  co_await country->update(store->countryCode);
  // One transaction for both tables. If it throws, the map, its revision and the refresh time keep
  // their old values.
  self->database_->transaction([&] {
    self->serverConfigDao_.upsertAllNow(store->rows);
    self->nodeDao_.insertNodesNow(store->nodes);
  });
  self->serverConfigCache_ = store->servers;
  self->serverConfigCacheRevision_ = store->revision;
  self->lastRefreshAt_ = self->now();
  self->lastRefreshSessionRevision_ = store->revision;
  // Counted last, so that only a completed store lets waiting calls skip their fetch.
  ++self->storeCount_;
}

QCoro::Task<NodeRefreshResult> NodeRepositoryImpl::storeLineResponse(ListLinesResponse response,
                                                                     int revision) {
  auto self = shared_from_this();
  auto store = std::make_shared<Store>();
  store->revision = revision;
  for (std::size_t i = 0; i < response.lines.size(); ++i) {
    const LineDto& line = response.lines[i];
    // A line without an id gets one from its position: index 0 gives -1, index 2 gives -3. These
    // differ from one another and fail the id > 0 test below, so such lines become nodes without
    // servers.
    const std::int64_t id = line.lineId.value_or(-static_cast<std::int64_t>(i + 1));
    if (id > 0 && !response.restricted && line.protocol && line.protocolConfig) {
      try {
        ServerModel server = ServerModel::fromDto(id, line.dns, response.hosts, *line.protocol,
                                                  *line.protocolConfig, line.node);
        // The row is made before the server is moved into the map. If a line id repeats, the later
        // line wins there.
        store->rows.push_back(server.toCompanion());
        store->servers.insert_or_assign(id, std::move(server));
      } catch (...) {
        // A line that cannot be parsed costs only its server; its node is still stored below and
        // the loop goes on.
        const std::exception_ptr e = std::current_exception();
        logger().error("Failed to parse server for lineId=" + QString::number(id),
                       InfraFailure::unexpected(ErrorValue(e), makeStackTrace(exceptionText(e))));
      }
    }
    store->nodes.push_back(NodeModel::fromDto(line.node, id, line.routeType.value_or(RouteType::direct)));
  }
  const auto& info = response.clientIpInfo;
  store->countryCode =
      info && info->country && info->country->isoCode ? *info->country->isoCode : QStringLiteral("cn");

  // The gate runs applyStore only if the revision is still the current one. The lambda shares
  // ownership of the repository and the parsed data, so both live until it has finished.
  auto gate = ref_.read(authSessionMutationGateProvider);
  const bool ran =
      co_await gate->runIfCurrentVoid(revision, [self, store] { return applyStore(self, store); });
  // The session changed during the fetch and nothing was stored. Throwing keeps callers from
  // taking this for a successful refresh.
  if (!ran) {
    throw FailureException(InfraFailure::unexpected(
        ErrorValue(std::make_exception_ptr(std::logic_error("Discarded nodes from a stale auth session.")))));
  }
  co_return NodeRefreshResult{response.restricted};
}

const Provider<std::shared_ptr<NodeRepository>> nodeRepositoryProvider(
    "nodeRepositoryProvider", [](Ref ref) -> std::shared_ptr<NodeRepository> {
      auto api = ref.watch(connectionApiProvider);
      auto database = ref.watch(db::appDatabaseProvider);
      auto repository =
          std::make_shared<NodeRepositoryImpl>(ref, api, database, ref.read(networkClockProvider));
      // Possible only now that a shared_ptr owns the repository, because startPreload calls
      // shared_from_this; in the constructor that would throw. The preload is not awaited here.
      repository->startPreload();
      return repository;
    });

}  // namespace zorva
