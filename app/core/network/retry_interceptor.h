#pragma once

#include <memory>

#include "core/logger/logger.h"
#include "platform/rest/rest_client.h"

namespace zorva {

// Re-sends failed GETs on time-outs, connection errors and 502/503/504:
// two retries, after 1 s and 2 s, through the whole chain again.
class RetryInterceptor : public rest::Interceptor, public InfraLogger<RetryInterceptor> {
 public:
  // The client owns its interceptors, so it is held weakly: it may go (a
  // rebuilt provider) while a retry waits.
  RetryInterceptor(std::weak_ptr<rest::RestClient> client, Clock* clock)
      : client_(std::move(client)), clock_(clock) {}
  QCoro::Task<rest::ErrorStep> onError(rest::RestErrorPtr error) override;

  static bool isRetryableError(const rest::RestError& error);

 private:
  std::weak_ptr<rest::RestClient> client_;
  Clock* clock_;
};

}  // namespace zorva
