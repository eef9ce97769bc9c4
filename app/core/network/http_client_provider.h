#pragma once

#include <memory>

#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The shared backend client: base URL, 10 s time-outs, default headers and the
// chain connectivity -> headers -> retry -> proof of work -> authentication.
extern const Provider<std::shared_ptr<rest::RestClient>> httpClientProvider;

// The interceptor placed last in the shared chain.
extern const Provider<std::shared_ptr<rest::Interceptor>> authInterceptorProvider;

}  // namespace zorva
