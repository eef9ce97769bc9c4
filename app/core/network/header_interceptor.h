#pragma once

#include "platform/rest/interceptor.h"

namespace zorva {

// Adds "Idempotency-Key" and "x-trace-id" when absent and logs every failed
// attempt. With `retryClient` set it logs as the authentication re-send does.
class HeaderInterceptor : public rest::Interceptor {
 public:
  explicit HeaderInterceptor(bool retryClient = false) : retryClient_(retryClient) {}
  QCoro::Task<rest::RequestStep> onRequest(rest::RequestOptions& options) override;
  QCoro::Task<rest::ErrorStep> onError(rest::RestErrorPtr error) override;

  static void addRequestKeys(rest::RequestOptions& options);

 private:
  bool retryClient_;
};

}  // namespace zorva
