#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/multipart_body.h"
#include "feature/user/data/user_dtos.h"
#include "feature/user/data/user_requests.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The signed-in user's own account endpoints. Every call throws
// rest::RestException for a failed exchange and std::invalid_argument for an
// answer that does not fit its record.
class UserApi {
 public:
  explicit UserApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~UserApi() = default;

  virtual QCoro::Task<UserLoginResponseDto> getSummary(int sessionRevision);
  // The raw answer: only its status and headers matter.
  virtual QCoro::Task<rest::RestResponse> triggerCacheWarmup(std::optional<QString> cookie,
                                                             CacheWarmupRequest request, int sessionRevision);
  virtual QCoro::Task<> sendAccountDeletionVerificationCode();
  virtual QCoro::Task<> updateUsername(UpdateUsernameRequest request);
  virtual QCoro::Task<> updateLanguage(UpdateLanguageRequest request, int sessionRevision);
  virtual QCoro::Task<AvatarUploadResponse> updateAvatar(UpdateAvatarRequest request);
  virtual QCoro::Task<UserImageCreateResponse> uploadImage(QString imageType, QStringList filePaths);
  virtual QCoro::Task<> deleteCurrentUserAccount(ConfirmAccountDeletionRequest request);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<UserApi>> userApiProvider;

}  // namespace zorva
