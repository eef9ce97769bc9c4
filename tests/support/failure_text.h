#pragma once

#include <QString>

namespace zorva::test {

// The failure's text, or "" for a success.
template <typename R>
QString failureText(const R& result) {
  return result.isError() ? result.failure().toString() : QString();
}

}  // namespace zorva::test
