// Every failure of the pipe client, with its fixed display text.
#pragma once

#include <string>

#include "service_protocol.h"

namespace leaf::client {

// A plain value whose `kind` decides which other fields carry meaning. The factories below fill
// the unused ones with fixed values, so errors of the same kind and detail compare equal under the
// defaulted operator==.
struct LeafServiceClientError {
  enum class Kind {
    NotSupported,
    Unavailable,
    AccessDenied,
    Connect,
    Identity,
    Transport,
    Timeout,
    Protocol,
    Rejected,
    Closed,
    OutcomeUnknown
  };
  Kind kind = Kind::Closed;
  std::string detail;  // Connect, Identity, Transport, Protocol; Rejected: message
  // Stays Internal for all other kinds made by the factories, so test `kind` before reading it.
  api::ServiceErrorCode code = api::ServiceErrorCode::Internal;  // Rejected

  static LeafServiceClientError of(Kind k) { return {k, {}, api::ServiceErrorCode::Internal}; }
  // Takes the text by value and moves it, so a caller passing a temporary avoids a copy.
  static LeafServiceClientError with(Kind k, std::string d) {
    return {k, std::move(d), api::ServiceErrorCode::Internal};
  }
  // Copies the service's message into `detail` and keeps its code, so the error does not depend on
  // the response's lifetime.
  static LeafServiceClientError rejected(const api::ServiceError& e) {
    return {Kind::Rejected, e.message, e.code};
  }
  static LeafServiceClientError closed() { return of(Kind::Closed); }
  static LeafServiceClientError timeout() { return of(Kind::Timeout); }
  static LeafServiceClientError outcome_unknown() { return of(Kind::OutcomeUnknown); }
  static LeafServiceClientError protocol(std::string d) { return with(Kind::Protocol, std::move(d)); }
  static LeafServiceClientError transport(std::string d) { return with(Kind::Transport, std::move(d)); }
  static LeafServiceClientError identity(std::string d) { return with(Kind::Identity, std::move(d)); }

  bool is_rejected() const { return kind == Kind::Rejected; }
  bool is_outcome_unknown() const { return kind == Kind::OutcomeUnknown; }

  std::string display() const;
  bool operator==(const LeafServiceClientError&) const = default;
};

}  // namespace leaf::client
