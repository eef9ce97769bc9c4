/*
 * Sorts caught errors into failures by rethrowing them and letting the catch clauses pick by type.
 * The throwing variants wrap the result in a FailureException, and the status lookup later reads
 * the HTTP code back out of such a failure. The exception pointer handed in must not be null,
 * since it is rethrown.
 */
#include "core/data/repository_errors.h"

#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "core/error/http_failure.h"
#include "platform/rest/rest_error.h"

namespace zorva {

std::shared_ptr<const Failure> repositoryFailure(std::exception_ptr error, bool wrapFailures) {
  try {
    std::rethrow_exception(error);
  } catch (const rest::RestException& e) {
    return HttpExceptionMapper::mapHttpExceptionToFailure(e.error(), makeStackTrace({}));
  } catch (const FailureException& e) {
    // With wrapFailures set, control leaves the try block here and reaches the unexpected failure
    // below, which keeps the original error.
    if (!wrapFailures) return e.failure();
  } catch (...) {
  }
  return std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(error, makeStackTrace({})));
}

void throwRepositoryFailure(std::exception_ptr error, bool wrapFailures) {
  throw FailureException(repositoryFailure(std::move(error), wrapFailures));
}

void throwUnexpected(std::exception_ptr error) {
  throw FailureException(
      std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(error, makeStackTrace({}))));
}

std::optional<int> httpStatusOfFailure(const Failure& f) {
  if (auto h = dynamic_cast<const HttpFailure*>(&f)) return h->statusCode;
  if (auto b = dynamic_cast<const BadResponseFailure*>(&f)) {
    // Both the exception and its response can be absent, and then there is no status to give.
    if (b->exception && b->exception->response) return b->exception->response->statusCode;
  }
  return std::nullopt;
}

}  // namespace zorva
