#pragma once

#include <QDateTime>
#include <map>
#include <memory>
#include <optional>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "feature/node/data/connection_api.h"
#include "feature/node/data/node_dao.h"
#include "feature/node/data/node_repository.h"
#include "feature/node/data/server_config_dao.h"
#include "platform/async/async_mutex.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

// Serialises its lines requests and their stores under one lock; every store
// goes through the session gate with the revision the request was sent under,
// so an answer never outlives the sign-in (or sign-out) it was fetched for.
class NodeRepositoryImpl : public NodeRepository,
                           public InfraLogger<NodeRepositoryImpl>,
                           public std::enable_shared_from_this<NodeRepositoryImpl> {
 public:
  static constexpr qint64 refreshSkipMicroseconds = 300'000'000;

  NodeRepositoryImpl(Ref ref, std::shared_ptr<ConnectionApi> api, std::shared_ptr<db::AppDatabase> database,
                     Clock* clock);

  // Fills the memory from the cached rows; started once after creation.
  void startPreload();

  QCoro::Task<ServerModel> getServerByNodeId(std::int64_t nodeId, bool useCache) override;
  QCoro::Task<std::vector<NodeModel>> getNodeList() override;
  QCoro::Task<NodeRefreshResult> refresh() override;
  QCoro::Task<> refreshIfNeeded() override;
  QCoro::Task<> clearSessionCache() override;
  Stream<std::vector<NodeModel>> watchNodeList() override;
  QCoro::Task<QString> fetchAndUpdateUserCountryCode() override;

 private:
  using Self = std::shared_ptr<NodeRepositoryImpl>;

  QDateTime now() const;
  int currentSessionRevision() const;
  rest::RequestOptions options(int revision) const;
  std::optional<QString> clientIpForLines() const;
  QCoro::Task<> waitForTokenRefreshIfNeeded();
  static QCoro::Task<> preloadServerConfigCache(Self self);
  void refreshServerConfigInBackground();
  static QCoro::Task<> backgroundServerRefresh(Self self, int revision);
  static QCoro::Task<> backgroundListRefresh(Self self);
  QCoro::Task<std::optional<NodeRefreshResult>> refreshWithLock(bool force = false);
  QCoro::Task<NodeRefreshResult> fetchAndInsert(int revision);
  QCoro::Task<NodeRefreshResult> storeLineResponse(ListLinesResponse response, int revision);

  struct Store {
    QString countryCode;
    std::vector<NodeModel> nodes;
    std::vector<db::CachedServerConfigsCompanion> rows;
    std::map<std::int64_t, ServerModel> servers;
    int revision = 0;
  };
  static QCoro::Task<> applyStore(Self self, std::shared_ptr<const Store> store);
  static QCoro::Task<> applyPreload(Self self, std::shared_ptr<const std::vector<ServerModel>> servers,
                                    int revision);

  Ref ref_;
  std::shared_ptr<ConnectionApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  NodeDao nodeDao_;
  ServerConfigDao serverConfigDao_;
  Clock* clock_;

  AsyncMutex lock_;
  std::map<std::int64_t, ServerModel> serverConfigCache_;
  std::optional<int> serverConfigCacheRevision_;
  std::optional<QDateTime> lastRefreshAt_;
  std::optional<int> lastRefreshSessionRevision_;
  std::uint64_t storeCount_ = 0;
};

// Rebuilt, with empty memory and a new preload, when the lines client or the
// database is rebuilt.
extern const Provider<std::shared_ptr<NodeRepository>> nodeRepositoryProvider;

}  // namespace zorva
