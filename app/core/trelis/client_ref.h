#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/trelis/desktop_service_records.h"
#include "platform/async/completer.h"

namespace zorva::trelis {

class DesktopServiceRevisionFilter;

namespace detail {

// The one counted reference a handle holds, with what belongs to the handle
// and dies with it: its revision filter and its running event stream.
struct ClientRef {
  explicit ClientRef(std::uint64_t a) : address(a) {}
  ~ClientRef();
  ClientRef(const ClientRef&) = delete;
  ClientRef& operator=(const ClientRef&) = delete;

  std::uint64_t address;
  std::shared_ptr<DesktopServiceRevisionFilter> filter;
  // The running event stream, by identity; null when none runs.
  const void* runningStream = nullptr;
  // A nextEvent call still out from a stream that was cancelled meanwhile:
  // the next stream takes its result instead of asking a second time.
  std::optional<Completer<DesktopServiceEvent>> pendingEvent;
};

}  // namespace detail
}  // namespace zorva::trelis
