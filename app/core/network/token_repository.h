#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/network/token_headers.h"
#include "platform/async/async_mutex.h"
#include "platform/state/provider.h"

namespace zorva {

// The token pair in secure storage. Readers only ever see a complete pair from
// one save: the preference "token_pair_committed" marks it. Failures are thrown
// as UnexpectedInfraFailure. The committed pair is kept in memory once read, so
// that private requests do not each go to the keychain on the UI thread; a
// save or clear drops it first, and the next read goes to the keychain.
class TokenRepository : public InfraLogger<TokenRepository> {
 public:
  explicit TokenRepository(Ref ref) : ref_(std::move(ref)) {}

  QCoro::Task<std::optional<QString>> getAccessToken();
  QCoro::Task<std::optional<QString>> getRefreshToken();
  QCoro::Task<> saveToken(QString accessToken, QString refreshToken);
  QCoro::Task<> clearToken();
  // The refresh exchange (PATCH of the sessions endpoint).
  QCoro::Task<RefreshTokenResponse> fetchNewToken(QString refreshToken, QString idempotencyKey);

 private:
  QCoro::Task<std::optional<QString>> readCommittedToken(QString key);
  QCoro::Task<> deleteResidualTokens();
  QCoro::Task<> restoreTokenPair(std::optional<QString> access, std::optional<QString> refresh,
                                 bool committed);

  struct CommittedPair {
    QString access;
    QString refresh;
  };

  Ref ref_;
  AsyncMutex lock_;
  std::optional<CommittedPair> committed_;
  bool tokensCleared_ = false;
  int clearGeneration_ = 0;
};

extern const Provider<std::shared_ptr<TokenRepository>> tokenRepositoryProvider;

}  // namespace zorva
