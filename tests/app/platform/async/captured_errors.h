// Collects what reaches the platform error hook while it lives.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/platform_error.h"

namespace zorva::test {

// The hook captures this, hence no copies. Each instance puts back the hook it found, so nested
// ones must end in reverse order.
class CapturedErrors {
 public:
  CapturedErrors() {
    previous_ = setPlatformErrorHook([this](std::exception_ptr e) {
      try {
        // Rethrowing gives access to the exception's type; anything not derived from
        // std::exception is recorded as "?".
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        messages.push_back(ex.what());
      } catch (...) {
        messages.push_back("?");
      }
    });
  }
  ~CapturedErrors() { setPlatformErrorHook(std::move(previous_)); }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  std::vector<std::string> messages;

 private:
  PlatformErrorHook previous_;
};

}  // namespace zorva::test
