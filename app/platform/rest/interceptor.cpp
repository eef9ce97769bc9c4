/*
 * Supplies pass-through defaults for the three interceptor steps, so a subclass overrides just the
 * ones it needs.
 */
#include "platform/rest/interceptor.h"

namespace zorva::rest {

QCoro::Task<RequestStep> Interceptor::onRequest(RequestOptions&) { co_return RequestStep::next(); }
QCoro::Task<RestResponse> Interceptor::onResponse(RestResponse response) { co_return response; }
QCoro::Task<ErrorStep> Interceptor::onError(RestErrorPtr error) {
  co_return ErrorStep::next(std::move(error));
}

}  // namespace zorva::rest
