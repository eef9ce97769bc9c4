#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "feature/app_update/data/app_version_dtos.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The app-version endpoints on the shared client. Throws rest::RestException
// for a failed exchange and std::invalid_argument for an unreadable answer.
class AppVersionApi {
 public:
  explicit AppVersionApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~AppVersionApi() = default;

  // GET /api/v1/public/app/versions?versionCode=&channel=
  virtual QCoro::Task<AppVersionsResponseDto> getAppVersions(AppVersionsRequestDto request);
  // POST /api/v1/private/devices/app-version-dismissals; the answer is not read.
  virtual QCoro::Task<> createAppVersionDismissal(AppVersionDismissalRequest request);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<AppVersionApi>> appVersionApiProvider;

}  // namespace zorva
