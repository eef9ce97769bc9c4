/*
 * Carries out the operations of one client on its session and turns each outcome into a reply: a
 * first byte of 0 and the encoded value, or 1 and an error text. Commands are sent first and then
 * mostly answered with a freshly requested status, while queries encode what the session returns.
 * next_event waits on this client's own subscription and falls back to a full snapshot when events
 * were missed.
 */
#include "desktop_service_client.h"

#include "desktop_records.h"

namespace trelis {

using leaf::client::Error;
using leaf::client::Outcome;
namespace api = leaf::api;

Reply error_reply(const std::string& text) {
  WireEncoder w;
  w.u8(1);
  w.string(text);
  return w.take();
}

Reply empty_success() { return Reply{0}; }

namespace {
template <class T>
Reply value_reply(const T& v) {
  WireEncoder w;
  w.u8(0);
  encode(w, v);
  return w.take();
}

template <class T>
Reply reply_of(const Outcome<T>& o) {
  if (auto* e = std::get_if<Error>(&o)) return error_reply(e->display());
  return value_reply(std::get<T>(o));
}

// Three queries one after another; the first failure is the outcome.
asio::awaitable<Outcome<DesktopServiceSnapshot>> fetch_snapshot(leaf::client::LeafServiceSession& s) {
  // Each co_await can let other work on the strand run, so the three parts may describe slightly
  // different moments.
  DesktopServiceSnapshot snap;
  auto status = co_await s.request_status();
  if (auto* e = std::get_if<Error>(&status)) co_return *e;
  snap.status = std::get<api::ServiceStatus>(std::move(status));
  auto stats = co_await s.request_stats();
  if (auto* e = std::get_if<Error>(&stats)) co_return *e;
  snap.stats = std::get<api::TrafficStats>(std::move(stats));
  auto logs = co_await s.request_logs(0, 1000);
  if (auto* e = std::get_if<Error>(&logs)) co_return *e;
  snap.logs = std::get<api::LogSnapshot>(std::move(logs));
  co_return snap;
}
}  // namespace

// A failed command skips the status query. An error reply does not prove that the command failed,
// though: it may have succeeded and only the status request after it gone wrong. The request is
// taken by value so that it lives in the coroutine frame across the suspension.
asio::awaitable<Reply> DesktopServiceClient::command_then_status(api::ServiceRequest request) {
  auto done = co_await session_->send_command(std::move(request), kCommandLimit);
  if (auto* e = std::get_if<Error>(&done)) co_return error_reply(e->display());
  co_return reply_of(co_await session_->request_status());
}

asio::awaitable<Reply> DesktopServiceClient::start(std::string config) {
  return command_then_status(api::ServiceRequest::start(std::move(config)));
}
asio::awaitable<Reply> DesktopServiceClient::reload(std::string config) {
  return command_then_status(api::ServiceRequest::reload(std::move(config)));
}
asio::awaitable<Reply> DesktopServiceClient::stop() {
  return command_then_status(api::ServiceRequest::of(api::Method::Stop));
}

asio::awaitable<Reply> DesktopServiceClient::clear_logs() {
  auto done = co_await session_->send_command(api::ServiceRequest::of(api::Method::ClearLogs), kCommandLimit);
  if (auto* e = std::get_if<Error>(&done)) co_return error_reply(e->display());
  co_return empty_success();
}

asio::awaitable<Reply> DesktopServiceClient::status() {
  co_return reply_of(co_await session_->request_status());
}
asio::awaitable<Reply> DesktopServiceClient::stats() {
  co_return reply_of(co_await session_->request_stats());
}
asio::awaitable<Reply> DesktopServiceClient::logs(std::uint64_t after_sequence, std::uint32_t limit) {
  co_return reply_of(co_await session_->request_logs(after_sequence, limit));
}
asio::awaitable<Reply> DesktopServiceClient::snapshot() {
  co_return reply_of(co_await fetch_snapshot(*session_));
}

asio::awaitable<Reply> DesktopServiceClient::next_event() {
  // A second call is refused at once instead of queued. The test and the set need no lock because
  // no suspension lies between them and operations run on the session's strand.
  if (event_waiter_) co_return error_reply("leaf-service event receiver already has an active waiter");
  event_waiter_ = true;
  // Clears the flag on each way out, exceptions included. It is created after the test, so a
  // refused call cannot clear the flag of the call still waiting.
  struct Unlock {
    bool& flag;
    ~Unlock() { flag = false; }
  } unlock{event_waiter_};
  auto received = co_await events_.recv();
  using Kind = leaf::client::EventReceiver::Received::Kind;
  switch (received.kind) {
    case Kind::Event:
      co_return value_reply(to_desktop_event(*received.event));
    case Kind::Lagged: {
      // The missed events cannot be replayed, so the current state replaces them, sent as tag 4.
      // The flag stays set during these queries too.
      auto snap = co_await fetch_snapshot(*session_);
      if (auto* e = std::get_if<Error>(&snap)) co_return error_reply(e->display());
      co_return value_reply(
          DesktopServiceEvent(std::in_place_index<4>, std::get<DesktopServiceSnapshot>(snap)));
    }
    case Kind::Ended:
      break;
  }
  co_return error_reply("leaf-service IPC event stream closed");
}

asio::awaitable<Reply> DesktopServiceClient::close() {
  co_await session_->close_session();
  co_return empty_success();
}

}  // namespace trelis
