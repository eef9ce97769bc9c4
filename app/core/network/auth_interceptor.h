#pragma once

#include <functional>
#include <memory>

#include "core/logger/logger.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The client that re-sends a request once after a 401 (outside the shared chain).
using RetryClientFactory = std::function<std::shared_ptr<rest::RestClient>()>;

// Bearer tokens for private paths: waits for a running refresh, refreshes a
// token that expires within 30 s, refuses requests of an ended session, and
// after a 401 refreshes once and re-sends once. "USER_NOT_FOUND" ends the session.
class AuthInterceptor : public rest::Interceptor, public InfraLogger<AuthInterceptor> {
 public:
  explicit AuthInterceptor(Ref ref, RetryClientFactory retryClientFactory = nullptr);
  QCoro::Task<rest::RequestStep> onRequest(rest::RequestOptions& options) override;
  QCoro::Task<rest::ErrorStep> onError(rest::RestErrorPtr error) override;

 private:
  // The token goes only to the configured API origin, whatever the path says.
  bool isApiOrigin(const rest::RequestOptions& o) const;
  bool hasCurrentExpectedSession(const rest::RequestOptions& o) const;
  bool isRequestFromCurrentSession(const rest::RequestOptions& o) const;
  int currentRevision() const;
  QCoro::Task<std::optional<QString>> readAccessToken();
  QCoro::Task<rest::ErrorStep> retrySingleRequest(rest::RequestOptions options, QString token);
  std::shared_ptr<rest::RestClient> createDefaultRetryClient() const;

  Ref ref_;
  RetryClientFactory retryClientFactory_;
};

// The path handles its own 401 (the cache warm-up).
bool shouldSkipUnauthorizedRefresh(const QString& pathOrUrl);

}  // namespace zorva
