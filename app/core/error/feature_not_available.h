#pragma once

#include <stdexcept>
#include <string>

namespace zorva {

// What a stand-in for a feature that is not in this build throws, so that its
// callers report a failure instead of pretending success.
class FeatureNotAvailable : public std::runtime_error {
 public:
  explicit FeatureNotAvailable(const std::string& what)
      : std::runtime_error(what + " is not available in this build") {}
};

}  // namespace zorva
