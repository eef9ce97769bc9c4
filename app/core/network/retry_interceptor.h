#pragma once

#include <memory>

#include "core/logger/logger.h"
#include "platform/rest/rest_client.h"

namespace zorva {

// Re-sends failed GETs on time-outs, connection errors and 502/503/504:
// two retries, after 1 s and 2 s, through the whole chain again.
class RetryInterceptor : public rest::Interceptor, public InfraLogger<RetryInterceptor> {
 public:
  RetryInterceptor(rest::RestClient* client, Clock* clock) : client_(client), clock_(clock) {}
  QCoro::Task<rest::ErrorStep> onError(rest::RestErrorPtr error) override;

  static bool isRetryableError(const rest::RestError& error);

 private:
  rest::RestClient* client_;
  Clock* clock_;
};

}  // namespace zorva
