/*
 * Puts a Result boundary around the app-version calls. Each repository method awaits the API and
 * returns its value as a success; whatever is thrown is stored and turned into a failure by
 * unexpectedOf after the catch block. The providers chain service, repository and API.
 */
#include "feature/app_update/data/app_version_service.h"

#include "core/error/app_failures.h"

namespace zorva {
namespace {

template <typename T>
Result<T> unexpectedOf(std::exception_ptr e) {
  return Result<T>::error(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(e)));
}

}  // namespace

QCoro::Task<Result<AppVersionsResponseDto>> AppVersionRepositoryImpl::getAppVersions(
    AppVersionsRequestDto request) {
  // Held by the coroutine itself, so the API outlives the call even if the repository is released
  // meanwhile.
  auto api = api_;
  std::exception_ptr failed;
  try {
    co_return Result<AppVersionsResponseDto>::success(co_await api->getAppVersions(request));
  } catch (...) {
    failed = std::current_exception();
  }
  co_return unexpectedOf<AppVersionsResponseDto>(failed);
}

QCoro::Task<Result<Unit>> AppVersionRepositoryImpl::createAppVersionDismissal(AppVersionDismissalRequest request) {
  auto api = api_;
  std::exception_ptr failed;
  try {
    co_await api->createAppVersionDismissal(request);
    co_return Result<Unit>::success(Unit{});
  } catch (...) {
    failed = std::current_exception();
  }
  co_return unexpectedOf<Unit>(failed);
}

const Provider<std::shared_ptr<AppVersionRepository>> appVersionRepositoryProvider(
    "appVersionRepositoryProvider", [](Ref ref) -> std::shared_ptr<AppVersionRepository> {
      return std::make_shared<AppVersionRepositoryImpl>(ref.watch(appVersionApiProvider));
    });

// Disposable, unlike the repository provider: a rebuilt service watches the same repository
// provider again.
const Provider<std::shared_ptr<AppVersionService>> appVersionServiceProvider(
    "appVersionServiceProvider",
    [](Ref ref) -> std::shared_ptr<AppVersionService> {
      return std::make_shared<AppVersionServiceImpl>(ref.watch(appVersionRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
