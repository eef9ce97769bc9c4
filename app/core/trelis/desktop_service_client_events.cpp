/*
 * Builds an event stream from one snapshot call followed by repeated nextEvent calls, passing each
 * result through the revision filter before the listener sees it. Listening starts the pump as a
 * detached task that shares PumpState with the subscription. Cancelling only sets a flag there,
 * which the pump checks after each await and between emitted events. On ClientRef, the
 * runningStream mark admits one stream at a time, and pendingEvent hands an unused call from a
 * cancelled stream to the next.
 */
#include "core/trelis/desktop_service_client_events.h"

#include "core/trelis/client_ref.h"
#include "core/trelis/trelis_error.h"
#include "platform/async/completer.h"
#include "platform/async/detached_task.h"

namespace zorva::trelis {

// Reaches the handle's reference for the event stream.
class RevisionedEventPump {
 public:
  static std::shared_ptr<detail::ClientRef> refOf(const DesktopServiceClient& c) { return c.ref_; }
  static DesktopServiceClient clientOf(std::shared_ptr<detail::ClientRef> ref) {
    return DesktopServiceClient(std::move(ref));
  }
};

namespace {

using detail::ClientRef;

// Held by both the pump and the subscription's cancel function, so either may finish first. Its
// address serves as the runningStream mark.
struct PumpState {
  StreamController<DesktopServiceEvent> controller{StreamKind::single};
  Subscription inner;
  bool cancelled = false;
};

// Clears only its own mark, since a later stream on the same client may have set another one by
// now.
void clearMark(ClientRef& ref, const PumpState* state) {
  if (ref.runningStream == state) ref.runningStream = nullptr;
}

// An error goes into the completer instead of leaving the detached task, so whichever stream waits
// on the result receives it.
QCoro::Task<> runEventCall(std::shared_ptr<ClientRef> ref, Completer<DesktopServiceEvent> result) {
  try {
    DesktopServiceEvent event = co_await RevisionedEventPump::clientOf(ref).nextEvent();
    result.complete(std::move(event));
  } catch (...) {
    result.completeError(std::current_exception());
  }
}

// One nextEvent call at a time per client: the result of a call left by a
// cancelled stream is taken by the next stream rather than asked again.
Completer<DesktopServiceEvent> nextEventOf(const std::shared_ptr<ClientRef>& ref) {
  if (ref->pendingEvent) return *ref->pendingEvent;
  Completer<DesktopServiceEvent> result;
  // Stored before the call starts, so a call that finishes at once is already on record.
  ref->pendingEvent = result;
  startTask("desktop_service_client_events: runEventCall", runEventCall(ref, result));
  return result;
}

bool emitAll(PumpState& state, DesktopServiceRevisionFilter& filter, const DesktopServiceEvent& event) {
  for (const DesktopServiceEvent& e : filter.accept(event)) {
    // Checked before each event, because the listener may cancel while it handles the previous
    // one.
    if (state.cancelled) return false;
    state.controller.add(e);
  }
  return !state.cancelled;
}

QCoro::Task<> pump(std::shared_ptr<PumpState> state, std::shared_ptr<ClientRef> ref,
                   std::shared_ptr<DesktopServiceRevisionFilter> filter) {
  try {
    DesktopServiceSnapshot snapshot = co_await RevisionedEventPump::clientOf(ref).snapshot();
    if (state->cancelled ||
        !emitAll(*state, *filter, DesktopServiceEvent{DesktopServiceEvent::Snapshot{snapshot}})) {
      co_return;
    }
    for (;;) {
      Completer<DesktopServiceEvent> next = nextEventOf(ref);
      DesktopServiceEvent event = co_await next.wait();
      // This check comes before the reset: a cancelled pump leaves the result in pendingEvent,
      // where the next stream picks it up. Resetting first would lose that event.
      if (state->cancelled) co_return;
      ref->pendingEvent.reset();
      if (!emitAll(*state, *filter, event)) co_return;
    }
  } catch (...) {
    if (state->cancelled) co_return;
    // A failed event call is used up; one still running stays for the next stream.
    if (ref->pendingEvent && ref->pendingEvent->isCompleted()) ref->pendingEvent.reset();
    // The mark goes before the error is delivered, so a listener may open a new stream from its
    // error handler.
    clearMark(*ref, state.get());
    state->controller.addError(std::current_exception());
    state->controller.close();
  }
}

class RevisionedSource : public ::zorva::detail::StreamSource<DesktopServiceEvent> {
 public:
  RevisionedSource(std::shared_ptr<ClientRef> ref, std::shared_ptr<DesktopServiceRevisionFilter> filter)
      : ref_(std::move(ref)), filter_(std::move(filter)) {}

  Subscription listen(StreamListener<DesktopServiceEvent> listener) override {
    // The first call moves ref_ into the pump, so a second one would have no client to work with.
    if (listened_) throw std::logic_error("single-subscription stream listened to twice");
    listened_ = true;
    auto state = std::make_shared<PumpState>();
    state->inner = state->controller.stream().listen(listener.onData, listener.onError, listener.onDone);
    // The refusal arrives as a stream error, not as an exception, and leaves the running stream's
    // mark alone.
    if (ref_->runningStream != nullptr) {
      state->controller.addError(TrelisStateError("only one leaf-service event stream may consume a client"));
      state->controller.close();
      return std::move(state->inner);
    }
    ref_->runningStream = state.get();
    // Taken before ref_ is moved away. Being weak, it lets a subscription outlive the client
    // reference without holding it.
    std::weak_ptr<ClientRef> weakRef = ref_;
    startTask("desktop_service_client_events: pump", pump(state, std::move(ref_), filter_));
    // The mark is cleared at once, so a new stream can start while the old pump still waits for
    // its call to return.
    return Subscription([state, weakRef] {
      state->cancelled = true;
      state->inner.cancel();
      if (auto ref = weakRef.lock()) clearMark(*ref, state.get());
    });
  }

 private:
  std::shared_ptr<ClientRef> ref_;
  std::shared_ptr<DesktopServiceRevisionFilter> filter_;
  bool listened_ = false;
};

}  // namespace

// Copies of a handle share one ClientRef and therefore get the same filter.
std::shared_ptr<DesktopServiceRevisionFilter> revisionFilter(const DesktopServiceClient& client) {
  auto& ref = *client.ref_;
  if (!ref.filter) ref.filter = std::make_shared<DesktopServiceRevisionFilter>();
  return ref.filter;
}

Stream<DesktopServiceEvent> revisionedEvents(const DesktopServiceClient& client,
                                             std::shared_ptr<DesktopServiceRevisionFilter> filter) {
  return Stream<DesktopServiceEvent>(
      std::make_shared<RevisionedSource>(RevisionedEventPump::refOf(client), std::move(filter)));
}

}  // namespace zorva::trelis
