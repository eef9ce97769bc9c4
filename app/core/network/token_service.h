#pragma once

#include <optional>

#include "core/error/result.h"
#include "core/network/token_repository.h"

namespace zorva {

// The face of the token store: every outcome is a Result, and tokens of a
// session that has ended are never stored.
class TokenService {
 public:
  explicit TokenService(Ref ref) : ref_(std::move(ref)) {}

  QCoro::Task<Result<std::optional<QString>>> getAccessToken();
  QCoro::Task<Result<std::optional<QString>>> getRefreshToken();
  QCoro::Task<Result<Unit>> saveToken(QString accessToken, QString refreshToken,
                                      std::optional<int> expectedSessionRevision = std::nullopt);
  QCoro::Task<Result<RefreshTokenResponse>> refreshToken(QString refreshToken, int expectedSessionRevision,
                                                         QString idempotencyKey);
  QCoro::Task<Result<Unit>> clearToken();

 private:
  Ref ref_;
};

extern const Provider<std::shared_ptr<TokenService>> tokenServiceProvider;

}  // namespace zorva
