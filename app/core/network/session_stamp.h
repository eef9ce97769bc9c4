#pragma once

#include <functional>
#include <limits>

#include "platform/state/provider_container.h"

namespace zorva {

// Ties an answer to the session it was asked in: take() before the request,
// isCurrent() right before the write. A page that arrives after a sign-out
// (or after the next sign-in) must not put the previous account's rows back.
// A default stamp follows no session: every answer counts as current.
class SessionStamp {
 public:
  SessionStamp() = default;
  explicit SessionStamp(std::function<int()> currentRevision) : current_(std::move(currentRevision)) {}
  // Follows the authentication session revision of the container.
  static SessionStamp of(ProviderContainer& container);

  // What take() gives once the container it follows is gone.
  static constexpr int kEnded = std::numeric_limits<int>::min();

  int take() const { return current_ ? current_() : 0; }
  bool isCurrent(int stamp) const {
    const int now = take();
    return now != kEnded && now == stamp;
  }

 private:
  std::function<int()> current_;
};

}  // namespace zorva
