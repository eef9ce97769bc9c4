#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/rest/rest_error.h"

namespace zorva::rest {

// What a request step decides: pass on, or refuse with an error that goes
// straight to the caller (or through the error steps when asked).
struct RequestStep {
  RestErrorPtr reject;
  bool callErrorSteps = false;

  static RequestStep next() { return {}; }
  static RequestStep refuse(RestErrorPtr e, bool callErrorSteps = false) {
    return {std::move(e), callErrorSteps};
  }
};

// What an error step decides: pass the (possibly replaced) error to the next
// step, answer the request with a response, or end error handling with an error.
struct ErrorStep {
  enum class Kind { next, resolve, reject };
  Kind kind = Kind::next;
  RestErrorPtr error;
  std::optional<RestResponse> response;

  static ErrorStep next(RestErrorPtr e) { return {Kind::next, std::move(e), {}}; }
  static ErrorStep resolve(RestResponse r) { return {Kind::resolve, nullptr, std::move(r)}; }
  static ErrorStep reject(RestErrorPtr e) { return {Kind::reject, std::move(e), {}}; }
};

// One link of a client's chain. Steps run on the client's thread; the options
// passed by reference live until the step's task completes.
class Interceptor {
 public:
  virtual ~Interceptor() = default;
  virtual QCoro::Task<RequestStep> onRequest(RequestOptions& options);
  virtual QCoro::Task<RestResponse> onResponse(RestResponse response);
  virtual QCoro::Task<ErrorStep> onError(RestErrorPtr error);
};

}  // namespace zorva::rest
