/*
 * Stacks two layers over AppVersionApi, both offering the same two calls. A request goes from
 * service to repository to API, and the answer comes back as a Result. Callers depend on the
 * abstract classes, and the providers choose the implementations, so either layer can be replaced
 * by itself.
 */
#pragma once
// The version check and the dismissal: the repository turns every error of a
// call into an unexpected infrastructure failure; the service passes its
// results on unchanged.
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/app_update/data/app_version_api.h"
#include "platform/state/provider.h"

namespace zorva {

// Implementations report failures through the Result, as the service above adds no error handling
// of its own.
class AppVersionRepository {
 public:
  virtual ~AppVersionRepository() = default;
  virtual QCoro::Task<Result<AppVersionsResponseDto>> getAppVersions(AppVersionsRequestDto request) = 0;
  virtual QCoro::Task<Result<Unit>> createAppVersionDismissal(AppVersionDismissalRequest request) = 0;
};

class AppVersionRepositoryImpl : public AppVersionRepository {
 public:
  explicit AppVersionRepositoryImpl(std::shared_ptr<AppVersionApi> api) : api_(std::move(api)) {}
  QCoro::Task<Result<AppVersionsResponseDto>> getAppVersions(AppVersionsRequestDto request) override;
  QCoro::Task<Result<Unit>> createAppVersionDismissal(AppVersionDismissalRequest request) override;

 private:
  // Shared, since a running call takes its own reference to it.
  std::shared_ptr<AppVersionApi> api_;
};

class AppVersionService {
 public:
  virtual ~AppVersionService() = default;
  virtual QCoro::Task<Result<AppVersionsResponseDto>> getAppVersions(AppVersionsRequestDto request) = 0;
  virtual QCoro::Task<Result<Unit>> createAppVersionDismissal(AppVersionDismissalRequest request) = 0;
};

class AppVersionServiceImpl : public AppVersionService {
 public:
  explicit AppVersionServiceImpl(std::shared_ptr<AppVersionRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<AppVersionsResponseDto>> getAppVersions(AppVersionsRequestDto request) override {
    // A copy in the coroutine frame: the service may be disposed while the call is suspended, and
    // the repository must last until it resumes.
    auto r = repository_;
    co_return co_await r->getAppVersions(request);
  }
  QCoro::Task<Result<Unit>> createAppVersionDismissal(AppVersionDismissalRequest request) override {
    auto r = repository_;
    co_return co_await r->createAppVersionDismissal(request);
  }

 private:
  std::shared_ptr<AppVersionRepository> repository_;
};

// Kept alive, and so keeps its REST client alive.
extern const Provider<std::shared_ptr<AppVersionRepository>> appVersionRepositoryProvider;
extern const Provider<std::shared_ptr<AppVersionService>> appVersionServiceProvider;

}  // namespace zorva
