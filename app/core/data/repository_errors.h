#pragma once

#include <exception>
#include <memory>

#include "core/error/failure.h"

namespace zorva {

// How the repositories turn a caught error into the failure they throw: an
// HTTP client error becomes the mapped failure; a failure raised inside
// passes through or, with wrapFailures, is wrapped in a new unexpected
// failure; anything else becomes an unexpected failure holding the error.
std::shared_ptr<const Failure> repositoryFailure(std::exception_ptr error, bool wrapFailures = true);
[[noreturn]] void throwRepositoryFailure(std::exception_ptr error, bool wrapFailures = true);
// Every error as an unexpected failure (local writes).
[[noreturn]] void throwUnexpected(std::exception_ptr error);

// The HTTP status of a failure made from an error answer, if any.
std::optional<int> httpStatusOfFailure(const Failure& failure);

}  // namespace zorva
