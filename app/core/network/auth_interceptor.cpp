#include "core/network/http_client_provider.h"

namespace zorva {

const Provider<std::shared_ptr<rest::Interceptor>> authInterceptorProvider(
    "authInterceptorProvider", [](Ref) { return std::make_shared<rest::Interceptor>(); });

}  // namespace zorva
