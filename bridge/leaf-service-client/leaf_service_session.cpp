/*
 * Connects to the tunnel service over its pipe and runs the session on that connection.
 * connect_session opens the pipe, checks the server, shakes hands and only then builds the shared
 * SessionCore and spawns connection_task, which runs a reader, a writer and a shutdown watcher
 * until all three have ended. A request takes a limiter slot and an id, registers itself in
 * pending, queues its frame for the writer, then waits for the write acknowledgement and for the
 * reply the reader routes back by id. The first of the three tasks to end closes the pipe, which
 * brings the others down. The core has no lock, so its plain fields rely on running on the strand.
 */
#include "leaf_service_session.h"

#include <deque>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

#include "build_version.h"
#include "frame_io.h"

namespace leaf::client {

using namespace asio::experimental::awaitable_operators;
using api::FrameBuffer;
using api::ResponseResult;
using api::ServiceRequest;

namespace {

// A deadline a year away stands for no limit. Its callers wait inside loops that recheck their
// condition, so even a wake at that deadline does no harm.
Clock::time_point forever() { return Clock::now() + std::chrono::hours(24 * 365); }

// Serves as the deadline side of the || races below. as_tuple makes a cancelled wait return
// normally instead of throwing when the other side wins.
asio::awaitable<void> sleep_until(Clock::time_point deadline) {
  asio::steady_timer timer(co_await asio::this_coro::executor, deadline);
  co_await timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
}

using SharedState = std::shared_ptr<std::atomic<WriteState>>;

// Moves the state only if it still equals from, and returns false if someone else moved it first.
// This is how the writer and the requester settle who owns a Queued frame: exactly one of them can
// take it out of Queued.
bool change_state(const SharedState& s, WriteState from, WriteState to) {
  return s->compare_exchange_strong(from, to);
}

// True once the writer has taken the frame, so some of its bytes may have reached the service even
// if the write then failed. Writing never goes back to Queued.
bool claimed(const SharedState& s) {
  WriteState w = s->load();
  return w == WriteState::Writing || w == WriteState::Written;
}

// One encoded request on its way to the writer. The state is shared with the requester's
// RequestCleanup, and ack reports only the write, not the service's response.
struct QueuedFrame {
  FrameBuffer frame;
  Clock::time_point deadline;
  SharedState state;
  OneshotSender<Outcome<Nothing>> ack;
};

// A request leaves the sender for its reply here. A heartbeat has nobody waiting, so it leaves its
// limiter permit instead, which stays taken until the entry is erased.
struct PendingEntry {
  std::variant<OneshotSender<Reply>, Semaphore::Permit> v;
};

}  // namespace

struct SessionCore {
  SessionCore(Strand s, PipeStream p, SessionOptions o)
      : strand(s),
        pipe(std::move(p)),
        options(o),
        queue_changed(s),
        events(std::make_shared<BroadcastState<api::ServiceEvent>>(s, kEventChannelCapacity)),
        limiter(std::make_shared<Semaphore>(s, kInFlightLimit)),
        shutdown_changed(s),
        close_changed(s),
        supervisor_changed(s) {}

  Strand strand;
  PipeStream pipe;
  SessionOptions options;

  // The deque itself has no bound; send_request_on checks kRequestQueueCapacity before pushing.
  // queue_changed is notified on push and on pop, so it wakes the writer for work and blocked
  // requests for room.
  std::deque<QueuedFrame> queue;
  // Turns false for good when write_loop ends; after that no request may push, since nothing would
  // take the frame out.
  bool queue_receiver_alive = true;
  bool queue_sender_alive = true;
  Notifier queue_changed;

  std::shared_ptr<BroadcastState<api::ServiceEvent>> events;  // null once dropped
  // Keyed by request id. Ids are not reused within a session, so a late response cannot be taken
  // for the answer to a newer request.
  std::map<std::uint64_t, PendingEntry> pending;
  std::shared_ptr<Semaphore> limiter;
  std::atomic<bool> open{true};
  // Starts at 2 because the handshake has already used id 1 on this pipe.
  std::uint64_t next_id = kFirstRequestId;

  bool shutdown_signal = false;
  Notifier shutdown_changed;
  bool close_busy = false;
  Notifier close_changed;
  // Set by connection_task as its last step, after the pending requests have been failed; close_on
  // waits for it.
  bool supervisor_done = false;
  Notifier supervisor_changed;
  bool tasks_cancelled = false;

  // Checks before incrementing, so the counter stops at UINT64_MAX instead of wrapping to 0 and
  // handing out used ids. From then on each call returns nullopt, and callers treat the session as
  // finished.
  std::optional<std::uint64_t> take_id() {
    if (next_id == UINT64_MAX) return std::nullopt;
    return next_id++;
  }

  // Can be called repeatedly. The null pointer left behind tells read_loop to discard events and
  // subscribe_events to hand out a receiver that has already ended.
  void drop_event_sender() {
    if (events) {
      events->close();
      events.reset();
    }
  }

  // Empties the map before telling anyone, so a second call finds nothing and the first error is
  // the one a request sees. Heartbeat entries have no waiter and simply give up their permit.
  void fail_pending_requests(const Error& error) {
    std::map<std::uint64_t, PendingEntry> taken;
    taken.swap(pending);
    for (auto& [id, entry] : taken) {
      if (auto* waiter = std::get_if<OneshotSender<Reply>>(&entry.v)) waiter->send(Reply{error});
    }
  }

  // Refuses new work and answers the waiting requests with Closed, but does not touch the pipe.
  // The signal ends shutdown_watcher, and that makes connection_task cancel the I/O. Calling it
  // again is harmless.
  void shutdown_session() {
    open = false;
    limiter->close();
    drop_event_sender();
    fail_pending_requests(Error::closed());
    shutdown_signal = true;
    shutdown_changed.notify_all();
  }

  // Closing the pipe makes a read or write in progress finish with an error, while the
  // notifications wake the loops that are waiting on no I/O. The flag is set first so that they
  // see it when they wake.
  void cancel_tasks() {
    tasks_cancelled = true;
    std::error_code ignored;
    pipe.close(ignored);
    queue_changed.notify_all();
    shutdown_changed.notify_all();
  }

  // The final notification wakes requests waiting for room in the queue, so they find the receiver
  // gone instead of sleeping until their deadline.
  void drop_queue() {
    queue_receiver_alive = false;
    queue.clear();  // unsent frames are wiped, their requesters see Closed
    queue_changed.notify_all();
  }
};

namespace {

// Both fields set, or neither, is a protocol error. In read_loop that error goes to the one
// request concerned and the connection carries on. The result is moved out of r.
Reply apply_response_rule(api::ServiceResponse& r) {
  if (r.result && !r.error) return Reply{std::move(*r.result)};
  if (r.error && !r.result) return Reply{Error::rejected(*r.error)};
  return Reply{Error::protocol("response must contain exactly one of result or error")};
}

// Runs until the pipe ends, a read fails or a message does not parse, and returns that reason. A
// response that breaks the result-or-error rule does not end the loop.
asio::awaitable<Error> read_loop(std::shared_ptr<SessionCore> core) {
  while (true) {
    FrameRead read = co_await read_frame(core->pipe, api::kFrameLimit);
    if (std::holds_alternative<EndOfStream>(read)) co_return Error::closed();
    if (auto* fe = std::get_if<api::FrameError>(&read)) {
      co_return Error::transport("read response failed: " + fe->text());
    }
    api::ParsedMessage parsed;
    {
      // The frame lives only for this block, while parsed is used after it, so parsed must own its
      // data and not point into the frame.
      FrameBuffer frame = std::get<FrameBuffer>(std::move(read));
      parsed = api::parse_server_message(frame.view());
    }
    if (!parsed.ok()) {
      co_return Error::transport("read response failed: " +
                                 api::FrameError::decoding(std::get<json::Error>(parsed.outcome)).text());
    }
    auto& msg = std::get<api::ServerMessage>(parsed.outcome);
    if (auto* event = std::get_if<api::ServiceEvent>(&msg)) {
      if (core->events) core->events->send(std::move(*event));
      continue;
    }
    auto& response = std::get<api::ServiceResponse>(msg);
    auto it = core->pending.find(response.id);
    if (it == core->pending.end()) continue;  // late or unknown id
    // The entry leaves the map before its waiter is told. For a heartbeat there is nothing to
    // send, and its permit is freed when entry goes out of scope.
    PendingEntry entry = std::move(it->second);
    core->pending.erase(it);
    if (auto* waiter = std::get_if<OneshotSender<Reply>>(&entry.v)) {
      waiter->send(apply_response_rule(response));
    }
  }
}

// Writes one frame by `deadline`; nullopt when the deadline came first.
asio::awaitable<std::optional<std::optional<api::FrameError>>> write_by(PipeStream& pipe,
                                                                        const FrameBuffer& frame,
                                                                        Clock::time_point deadline) {
  // Whichever side finishes first cancels the other; index 0 is the write, index 1 the deadline.
  // An outer nullopt therefore means too late, an inner nullopt means written. After a timeout
  // part of the frame may already be on the pipe, so callers must end the connection and not write
  // another.
  auto r = co_await (write_frame(pipe, frame) || sleep_until(deadline));
  if (r.index() == 1) co_return std::nullopt;
  co_return std::get<0>(std::move(r));
}

// Sends a status request if nothing else is in flight, and returns an error only when the session
// has to end. It does not wait for the response: read_loop erases the entry when it comes. Until
// then the permit stays taken, so a following heartbeat is skipped too.
asio::awaitable<std::optional<Error>> heartbeat(const std::shared_ptr<SessionCore>& core) {
  if (core->limiter->closed()) co_return Error::closed();
  Semaphore::Permit slot;
  if (!core->limiter->try_acquire(slot)) co_return std::nullopt;
  // Its own permit is already counted, so an idle session shows 32 - 1 = 31 free. With one request
  // running it shows 30, and returning gives the permit back.
  if (core->limiter->available() != kInFlightLimit - 1) co_return std::nullopt;  // busy: skip
  auto id = core->take_id();
  if (!id) co_return Error::closed();
  // Registered before the write because the reader may see the response before the write has been
  // reported complete.
  auto [it, inserted] = core->pending.insert_or_assign(*id, PendingEntry{std::move(slot)});
  if (!inserted) co_return Error::protocol("request identifier collision while scheduling heartbeat");
  ServiceRequest request = ServiceRequest::of(api::Method::GetStatus);
  request.id = *id;
  api::EncodeResult encoded = api::encode_request(request);
  if (!encoded.ok()) {
    core->pending.erase(*id);
    co_return Error::transport("write heartbeat failed: " +
                               std::get<api::FrameError>(encoded.outcome).text());
  }
  FrameBuffer frame = std::get<FrameBuffer>(std::move(encoded.outcome));
  auto written = co_await write_by(core->pipe, frame, Clock::now() + core->options.heartbeat_write_limit);
  frame.wipe_and_free();
  if (!written) {
    core->pending.erase(*id);
    co_return Error::timeout();
  }
  if (*written) {
    core->pending.erase(*id);
    co_return Error::transport("write heartbeat failed: " + (*written)->text());
  }
  co_return std::nullopt;
}

// The only place that writes to the pipe once the session runs. Queued frames go first and a
// heartbeat is considered only when the queue is empty. Any return ends the whole session, and the
// guard below drops the queue on each way out, exceptions included.
asio::awaitable<Error> write_loop(std::shared_ptr<SessionCore> core) {
  struct DropQueue {
    SessionCore* core;
    ~DropQueue() { core->drop_queue(); }
  } drop_queue{core.get()};
  Clock::time_point next_heartbeat = Clock::now() + core->options.heartbeat_interval;
  while (true) {
    if (core->tasks_cancelled) co_return Error::closed();
    if (!core->queue.empty()) {
      QueuedFrame item = std::move(core->queue.front());
      core->queue.pop_front();
      core->queue_changed.notify_all();
      // An expired frame is not started, and one its requester has abandoned fails the claim.
      // After the claim the requester can no longer withdraw it.
      if (Clock::now() >= item.deadline ||
          !change_state(item.state, WriteState::Queued, WriteState::Writing)) {
        // Marks a frame that expired while still Queued, so claimed stays false and its requester
        // reports a plain timeout. It changes nothing if the requester abandoned the frame first.
        change_state(item.state, WriteState::Queued, WriteState::Abandoned);
        item.ack.send(Error::timeout());
        continue;
      }
      auto written = co_await write_by(core->pipe, item.frame, item.deadline);
      item.frame.wipe_and_free();
      if (!written) {
        item.ack.send(Error::timeout());
        // A frame cut off by its deadline leaves the stream in the middle of a message, so the
        // loop ends instead of taking the next item.
        co_return Error::timeout();
      }
      if (*written) {
        Error e = Error::transport("write request failed: " + (*written)->text());
        item.ack.send(e);
        co_return e;
      }
      // Stored before the acknowledgement, so a requester woken by it already finds the state at
      // Written.
      item.state->store(WriteState::Written);
      item.ack.send(Nothing{});
      // Request traffic postpones the heartbeat. With a 30 s interval, a frame written at second
      // 20 moves it from second 30 to second 50.
      next_heartbeat = Clock::now() + core->options.heartbeat_interval;
      continue;
    }
    if (!core->queue_sender_alive) co_return Error::closed();
    if (Clock::now() >= next_heartbeat) {
      // Moved on before the attempt, so a skipped heartbeat also waits a full interval instead of
      // being retried at once in a tight loop.
      next_heartbeat = Clock::now() + core->options.heartbeat_interval;
      if (auto e = co_await heartbeat(core)) co_return *e;
      continue;
    }
    // Wakes on a queue change or when the heartbeat is due; the loop then checks everything again,
    // so it need not know which it was.
    co_await core->queue_changed.wait(next_heartbeat);
  }
}

// Turns the shutdown signal into the end of a task, which is the one event connection_task reacts
// to. It also ends when another task has brought the session down.
asio::awaitable<Error> shutdown_watcher(std::shared_ptr<SessionCore> core) {
  while (!core->shutdown_signal && !core->tasks_cancelled) {
    co_await core->shutdown_changed.wait(forever());
  }
  co_return Error::closed();
}

// Starts the three tasks and waits for all of them before cleaning up, so no I/O is still using
// the pipe when the pending requests are failed.
asio::awaitable<void> connection_task(std::shared_ptr<SessionCore> core) {
  struct Group {
    explicit Group(asio::any_io_executor ex) : finished(std::move(ex)) {}
    int done = 0;
    std::optional<Error> ending;
    Notifier finished;
  };
  auto group = std::make_shared<Group>(core->strand);
  auto launch = [&](asio::awaitable<Error> task) {
    asio::co_spawn(core->strand, std::move(task), [group, core](std::exception_ptr ex, Error e) {
      // Only the first ending is kept as the reason. Later ones are usually just the result of
      // cancel_tasks closing the pipe.
      if (!group->ending) {
        group->ending = ex ? Error::transport("connection I/O task failed") : std::move(e);
      }
      ++group->done;
      core->cancel_tasks();
      group->finished.notify_all();
    });
  };
  launch(read_loop(core));
  launch(write_loop(core));
  launch(shutdown_watcher(core));
  while (group->done < 3) co_await group->finished.wait(forever());
  core->open = false;
  core->limiter->close();
  core->drop_event_sender();
  // By now done is 3, so ending is set. Requests already failed by shutdown_session are out of the
  // map and keep their Closed.
  core->fail_pending_requests(*group->ending);
  core->supervisor_done = true;
  core->supervisor_changed.notify_all();
}

// Runs once when a request that registered its pending entry ends.
struct RequestCleanup {
  std::shared_ptr<SessionCore> core;
  SharedState state;
  std::uint64_t id;
  // Starts true for a command and is cleared by finish on a definite outcome. If the coroutine is
  // destroyed while waiting, finish never runs and it stays true.
  bool unresolved_command;
  // Members are destroyed after the destructor body, so the pending entry is gone before the slot
  // can go to another request.
  Semaphore::Permit slot;
  // A frame still Queued is withdrawn and the writer will skip it. If a command was already
  // claimed and its outcome is not known, the session is shut down, since its effect on the
  // service can no longer be determined here.
  ~RequestCleanup() {
    change_state(state, WriteState::Queued, WriteState::Abandoned);
    core->pending.erase(id);
    if (unresolved_command && claimed(state)) core->shutdown_session();
  }
};

// One deadline covers the whole path: waiting for a slot, queueing, writing and the reply. For a
// command, once the writer has claimed the frame, any failure but a rejection by the service comes
// back as outcome unknown.
asio::awaitable<Outcome<ResponseResult>> send_request_on(std::shared_ptr<SessionCore> core,
                                                         ServiceRequest request, Clock::duration limit) {
  if ((request.method == api::Method::Start || request.method == api::Method::Reload) &&
      request.config.size() > kConfigLimit) {
    co_return Error::protocol("config size " + std::to_string(request.config.size()) + " exceeds limit " +
                              std::to_string(kConfigLimit));
  }
  if (!core->open) co_return Error::closed();
  Clock::time_point deadline = Clock::now() + limit;
  Semaphore::Permit slot;
  switch (co_await core->limiter->acquire(deadline, slot)) {
    case Semaphore::Acquire::TimedOut:
      co_return Error::timeout();
    case Semaphore::Acquire::Closed:
      co_return Error::closed();
    case Semaphore::Acquire::Ok:
      break;
  }
  // Checked again because the session may have shut down while this coroutine was waiting for its
  // slot.
  if (!core->open) co_return Error::closed();
  bool command = api::is_command(request.method);
  auto id = core->take_id();
  if (!id) {
    core->shutdown_session();
    co_return Error::closed();
  }
  api::EncodeResult encoded;
  {
    ServiceRequest holder = std::move(request);  // wiped at the end of this block
    holder.id = *id;
    encoded = api::encode_request(holder);
  }
  if (!encoded.ok()) {
    co_return Error::protocol("encode request frame failed: " +
                              std::get<api::FrameError>(encoded.outcome).text());
  }
  auto reply = std::make_shared<OneshotState<Reply>>(core->strand);
  auto ack = std::make_shared<OneshotState<Outcome<Nothing>>>(core->strand);
  auto state = std::make_shared<std::atomic<WriteState>>(WriteState::Queued);
  // Registered before the frame is queued, so the reader can find the waiter however early the
  // response arrives.
  core->pending.insert_or_assign(*id, PendingEntry{OneshotSender<Reply>(reply)});
  // From here on each way out, including destruction of the suspended coroutine, erases the entry
  // and settles the state.
  RequestCleanup cleanup{core, state, *id, command, std::move(slot)};

  // Success and definite errors clear the flag, so cleanup leaves the session open. Outcome
  // unknown keeps it set, and cleanup then shuts the session down.
  auto finish = [&](Outcome<ResponseResult> outcome) {
    if (auto* e = std::get_if<Error>(&outcome); !e || !e->is_outcome_unknown()) {
      cleanup.unresolved_command = false;
    }
    return outcome;
  };

  // Into the writer's queue.
  while (true) {
    // Both conditions are tested after each wake, because the writer may have ended or another
    // request may have taken the free place.
    if (!core->queue_receiver_alive) co_return finish(Error::closed());
    if (core->queue.size() < kRequestQueueCapacity) {
      core->queue.push_back(QueuedFrame{std::get<FrameBuffer>(std::move(encoded.outcome)), deadline, state,
                                        OneshotSender<Outcome<Nothing>>(ack)});
      core->queue_changed.notify_all();
      break;
    }
    if (Clock::now() >= deadline) {
      change_state(state, WriteState::Queued, WriteState::Abandoned);
      co_return finish(Error::timeout());
    }
    co_await core->queue_changed.wait(deadline);
  }

  // The writer's acknowledgement.
  std::optional<Error> failure;
  switch (co_await ack->wait(deadline)) {
    case WaitStatus::Ready:
      if (auto* e = std::get_if<Error>(&*ack->value)) failure = *e;
      break;
    case WaitStatus::Dropped:
      failure = Error::closed();
      break;
    case WaitStatus::TimedOut:
      // Winning this exchange proves the frame was never started, so a timeout is the exact answer
      // even for a command. Losing it means the writer got there first.
      if (change_state(state, WriteState::Queued, WriteState::Abandoned)) {
        failure = Error::timeout();
      } else {
        failure = command ? Error::outcome_unknown() : Error::timeout();
      }
      break;
  }
  if (failure) {
    // Covers errors the writer reported after its claim, such as a write that broke off halfway. A
    // frame that expired in the queue is Abandoned, not claimed, and keeps its Timeout.
    if (command && claimed(state)) failure = Error::outcome_unknown();
    co_return finish(*failure);
  }

  // The response.
  switch (co_await reply->wait(deadline)) {
    case WaitStatus::Ready:
      if (auto* r = std::get_if<ResponseResult>(&*reply->value)) co_return finish(std::move(*r));
      failure = std::get<Error>(*reply->value);
      break;
    case WaitStatus::Dropped:
      failure = Error::closed();
      break;
    case WaitStatus::TimedOut:
      failure = Error::timeout();
      break;
  }
  // The frame has been written at this point, so only a rejection tells what became of a command.
  // Queries keep their own error.
  if (command && !failure->is_rejected()) failure = Error::outcome_unknown();
  co_return finish(*failure);
}

// Returns only once connection_task has finished. Concurrent closers take turns; a later one
// repeats the harmless shutdown and finds supervisor_done set.
asio::awaitable<void> close_on(std::shared_ptr<SessionCore> core) {
  while (core->close_busy) co_await core->close_changed.wait(forever());
  core->close_busy = true;
  // Also when the caller gives up the wait: the next close then waits for
  // the supervisor itself.
  struct Release {
    SessionCore& core;
    ~Release() {
      core.close_busy = false;
      core.close_changed.notify_all();
    }
  } release{*core};
  core->shutdown_session();
  while (!core->supervisor_done) co_await core->supervisor_changed.wait(forever());
}

// Kind is the position of T in ResponseResult, and both must be changed together if the variant's
// order changes. An Error passes through; another kind of result becomes a protocol error.
template <std::size_t Kind, class T>
Outcome<T> expect_kind(Outcome<ResponseResult> r, const char* name) {
  if (auto* e = std::get_if<Error>(&r)) return *e;
  auto& result = std::get<ResponseResult>(r);
  if (result.index() != Kind) {
    return Error::protocol(std::string("expected ") + name + " response, received " + api::to_string(result));
  }
  return std::get<Kind>(std::move(result));
}

constexpr auto kQueryLimit = std::chrono::seconds(30);

// Talks to the pipe directly, before any SessionCore or reader exists, so it must read its own
// answer and can accept nothing else first. Even an event, which read_loop would broadcast, is an
// error here.
asio::awaitable<Outcome<Nothing>> handshake(PipeStream& pipe, std::string client_version) {
  ServiceRequest hello = ServiceRequest::hello(client_version);
  hello.id = kHelloRequestId;
  {
    api::EncodeResult encoded = api::encode_request(hello);
    if (!encoded.ok()) co_return Error::transport(std::get<api::FrameError>(encoded.outcome).text());
    FrameBuffer frame = std::get<FrameBuffer>(std::move(encoded.outcome));
    auto err = co_await write_frame(pipe, frame);
    if (err) co_return Error::transport(err->text());
  }
  FrameRead read = co_await read_frame(pipe, api::kHandshakeFrameLimit);
  if (std::holds_alternative<EndOfStream>(read)) co_return Error::closed();
  if (auto* fe = std::get_if<api::FrameError>(&read)) co_return Error::transport(fe->text());
  api::ParsedMessage parsed;
  {
    FrameBuffer frame = std::get<FrameBuffer>(std::move(read));
    parsed = api::parse_server_message(frame.view());
  }
  if (!parsed.ok()) {
    co_return Error::transport(api::FrameError::decoding(std::get<json::Error>(parsed.outcome)).text());
  }
  auto& msg = std::get<api::ServerMessage>(parsed.outcome);
  if (std::holds_alternative<api::ServiceEvent>(msg)) {
    co_return Error::protocol("server sent an event before handshake completed");
  }
  auto& response = std::get<api::ServiceResponse>(msg);
  if (response.id != kHelloRequestId) {
    co_return Error::protocol("handshake response id " + std::to_string(response.id) +
                              " does not match request id 1");
  }
  Reply reply = apply_response_rule(response);
  if (auto* e = std::get_if<Error>(&reply)) co_return *e;
  auto& result = std::get<ResponseResult>(reply);
  auto* h = std::get_if<api::HelloResult>(&result);
  if (h == nullptr) co_return Error::protocol("expected hello response, received " + api::to_string(result));
  if (h->protocol_version != api::kProtocolVersion) {
    co_return Error::protocol("server protocol version " + std::to_string(h->protocol_version) +
                              " does not match client version " + std::to_string(api::kProtocolVersion));
  }
  // The build strings must match exactly, so a service from another build is refused even when the
  // protocol versions agree.
  if (h->server_version != client_version) {
    co_return Error::protocol("server build " + h->server_version + " does not match client build " +
                              client_version);
  }
  co_return Nothing{};
}

}  // namespace

LeafServiceSession::LeafServiceSession(std::shared_ptr<SessionCore> core) : core_(std::move(core)) {}

// Posting runs the shutdown on the strand whichever thread destroys the session, and the captured
// pointer keeps the core alive until then. The destructor does not wait for the tasks to end.
LeafServiceSession::~LeafServiceSession() {
  // The supervisor notices the shutdown signal and ends the I/O tasks.
  asio::post(core_->strand, [core = core_] { core->shutdown_session(); });
}

const Strand& LeafServiceSession::strand() const { return core_->strand; }
bool LeafServiceSession::is_open() const { return core_->open; }

asio::awaitable<Outcome<ResponseResult>> LeafServiceSession::send_request(ServiceRequest request,
                                                                          Clock::duration limit) {
  // Not a coroutine itself: the returned awaitable holds its own pointer to the core and does not
  // need this object.
  return send_request_on(core_, std::move(request), limit);
}

// When the outcome is unknown, the session is closed completely before the caller hears of it. A
// rejection, or a timeout before the write, leaves it open.
asio::awaitable<Outcome<Nothing>> LeafServiceSession::send_command(ServiceRequest request,
                                                                   Clock::duration limit) {
  Outcome<ResponseResult> r = co_await send_request_on(core_, std::move(request), limit);
  std::optional<Error> failure;
  if (auto* e = std::get_if<Error>(&r)) {
    failure = *e;
  } else if (!std::holds_alternative<api::AckResult>(std::get<ResponseResult>(r))) {
    // The command was answered, but not with an acknowledgement, so whether it took effect is not
    // known.
    failure = Error::outcome_unknown();
  }
  if (!failure) co_return Nothing{};
  if (failure->is_outcome_unknown()) {
    core_->shutdown_session();
    co_await close_on(core_);
  }
  co_return *failure;
}

asio::awaitable<Outcome<api::ServiceStatus>> LeafServiceSession::request_status() {
  auto r = co_await send_request_on(core_, ServiceRequest::of(api::Method::GetStatus), kQueryLimit);
  co_return expect_kind<2, api::ServiceStatus>(std::move(r), "status");
}

asio::awaitable<Outcome<api::TrafficStats>> LeafServiceSession::request_stats() {
  auto r = co_await send_request_on(core_, ServiceRequest::of(api::Method::GetStats), kQueryLimit);
  co_return expect_kind<3, api::TrafficStats>(std::move(r), "stats");
}

asio::awaitable<Outcome<api::LogSnapshot>> LeafServiceSession::request_logs(std::uint64_t after_sequence,
                                                                            std::uint32_t limit) {
  auto r = co_await send_request_on(core_, ServiceRequest::get_logs(after_sequence, limit), kQueryLimit);
  co_return expect_kind<4, api::LogSnapshot>(std::move(r), "logs");
}

// After shutdown the caller gets a receiver on a channel that is already closed, so it sees the
// end of events and needs no special case.
EventReceiver LeafServiceSession::subscribe_events() {
  if (core_->events) return EventReceiver(core_->events);
  auto ended = std::make_shared<BroadcastState<api::ServiceEvent>>(core_->strand, kEventChannelCapacity);
  ended->close();
  return EventReceiver(ended);
}

asio::awaitable<void> LeafServiceSession::close_session() { return close_on(core_); }

asio::awaitable<Outcome<std::shared_ptr<LeafServiceSession>>> connect_session(Strand strand,
                                                                              std::string pipe_name,
                                                                              Clock::duration open_limit,
                                                                              SessionOptions options) {
  auto opened = co_await open_pipe_with_retry(strand, pipe_name, open_limit);
  if (auto* e = std::get_if<Error>(&opened)) co_return *e;
  PipeStream pipe = std::get<PipeStream>(std::move(opened));
  // Must come before the handshake, which is the first thing written to the pipe.
  if (auto e = verify_pipe_server_identity(pipe)) co_return *e;

  std::string client_version = build_client_version();
  auto shaken =
      co_await (handshake(pipe, client_version) || sleep_until(Clock::now() + options.handshake_limit));
  std::optional<Error> failure;
  // The operators flatten the handshake's outcome: Nothing, Error, or the
  // deadline's monostate.
  if (shaken.index() == 2) {
    failure = Error::timeout();
  } else if (auto* e = std::get_if<Error>(&shaken)) {
    failure = *e;
  }
  if (failure) {
    std::error_code ignored;
    pipe.close(ignored);
    co_return *failure;
  }
  // Built only after a successful handshake, so the failures above have just the pipe to close.
  // connection_task holds its own pointer, which keeps the core alive until the tasks end even if
  // the session object goes first.
  auto core = std::make_shared<SessionCore>(strand, std::move(pipe), options);
  asio::co_spawn(strand, connection_task(core), asio::detached);
  co_return std::make_shared<LeafServiceSession>(core);
}

}  // namespace leaf::client
