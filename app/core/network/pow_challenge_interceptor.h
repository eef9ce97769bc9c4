#pragma once

#include <functional>
#include <optional>

#include "core/logger/logger.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// Looks up the signed-in user's id for "USER_ID" challenges; start-up binds it
// to the user repository. A failed lookup sends the solution without an id.
using PowUserIdLookup = std::function<QCoro::Task<int64_t>()>;
extern const Provider<PowUserIdLookup> powUserIdLookupProvider;

// On a 429 with a challenge: solve it on worker threads, post the solution,
// re-send the request once through the same client.
class PowChallengeInterceptor : public rest::Interceptor, public InfraLogger<PowChallengeInterceptor> {
 public:
  // Held weakly: the client owns its interceptors and may go while a
  // challenge is being solved.
  PowChallengeInterceptor(std::weak_ptr<rest::RestClient> client, Ref ref)
      : client_(std::move(client)), ref_(std::move(ref)) {}
  QCoro::Task<rest::ErrorStep> onError(rest::RestErrorPtr error) override;
  bool isSolving() const { return isSolving_; }

 private:
  QCoro::Task<> solve(QString challenge, int difficulty, std::optional<QString> type);
  std::weak_ptr<rest::RestClient> client_;
  Ref ref_;
  bool isSolving_ = false;
};

}  // namespace zorva
