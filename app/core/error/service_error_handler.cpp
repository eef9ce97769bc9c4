#include "core/error/service_error_handler.h"

namespace zorva {

std::shared_ptr<const Failure> failureFromException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const FailureException& f) {
    return f.failure();
  } catch (const QString& text) {
    return InfraFailure::unexpected(ErrorValue(QVariant(text)), makeStackTrace(text)).clone();
  } catch (...) {
    // No portable stack of a throw without a trace facility; the throw site's
    // text stands in for it.
    return InfraFailure::unexpected(ErrorValue(error), makeStackTrace(exceptionText(error))).clone();
  }
}

}  // namespace zorva
