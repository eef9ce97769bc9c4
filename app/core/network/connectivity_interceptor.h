#pragma once

#include "core/logger/logger.h"
#include "platform/rest/interceptor.h"
#include "platform/state/provider_container.h"

namespace zorva {

// Refuses every request while offline, before anything is sent.
class ConnectivityInterceptor : public rest::Interceptor, public InfraLogger<ConnectivityInterceptor> {
 public:
  explicit ConnectivityInterceptor(Ref ref) : ref_(std::move(ref)) {}
  QCoro::Task<rest::RequestStep> onRequest(rest::RequestOptions& options) override;

 private:
  Ref ref_;
};

}  // namespace zorva
