/*
 * Carries data, errors and an end from a writer to its listeners. A StreamController writes into a
 * shared State, and the Stream it hands out is a read-only handle on that same State. add() and
 * addError() go through push(), which drops, buffers or delivers the event according to the kind;
 * close() leads to finish(), which calls onDone. map() and where() wrap the source and work on
 * events as they pass. Dropping the Subscription that listen() gives ends the listening.
 */
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"
#include "platform/stream/subscription.h"

namespace zorva {

class StreamClosedError : public std::runtime_error {
 public:
  StreamClosedError() : std::runtime_error("stream closed without an element") {}
};

template <typename T>
struct StreamListener {
  std::function<void(const T&)> onData;
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onDone;
};

namespace detail {

template <typename T>
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual Subscription listen(StreamListener<T> listener) = 0;
};

}  // namespace detail

// A read-only view of a stream of events: data, errors and an end. Listeners
// are called synchronously, on the thread that adds the event.
template <typename T>
class Stream {
 public:
  Stream() = default;
  explicit Stream(std::shared_ptr<detail::StreamSource<T>> source) : source_(std::move(source)) {}

  bool isValid() const { return static_cast<bool>(source_); }

  [[nodiscard]] Subscription listen(std::function<void(const T&)> onData,
                                    std::function<void(std::exception_ptr)> onError = {},
                                    std::function<void()> onDone = {}) const {
    // A default-constructed Stream behaves like one that has already ended, so first() on it
    // throws StreamClosedError.
    if (!source_) {
      if (onDone) onDone();
      return {};
    }
    return source_->listen({std::move(onData), std::move(onError), std::move(onDone)});
  }

  // The first data event; rethrows an error that comes first and throws
  // StreamClosedError when the stream ends empty.
  QCoro::Task<T> first() const {
    Completer<T> result;
    auto subscription = std::make_shared<Subscription>();
    *subscription = listen([result](const T& v) mutable { result.complete(v); },
                           [result](std::exception_ptr e) mutable { result.completeError(e); },
                           [result]() mutable { result.completeError(StreamClosedError()); });
    // An error or an early end throws here and skips the cancel() below; the Subscription's
    // destructor then takes the listener off.
    T value = co_await result.wait();
    subscription->cancel();
    co_return value;
  }

  template <typename F, typename R = std::invoke_result_t<F, const T&>>
  Stream<R> map(F f) const;

  template <typename P>
  Stream<T> where(P predicate) const;

 private:
  std::shared_ptr<detail::StreamSource<T>> source_;
};

enum class StreamKind {
  // Events go to whoever listens now; with nobody listening they are dropped.
  broadcast,
  // One listener at a time; events before it listens are buffered for it.
  single,
  // Broadcast that also replays the latest data event to each new listener.
  latestValue,
};

// The writing side of a stream.
template <typename T>
class StreamController {
  struct Event {
    std::variant<T, std::exception_ptr> payload;
  };

  struct State : detail::StreamSource<T>, std::enable_shared_from_this<State> {
    StreamKind kind = StreamKind::broadcast;
    bool closed = false;
    // Ids are not reused, so an old Subscription cannot remove a later listener; they also make
    // the map iterate in listening order.
    int nextId = 0;
    std::map<int, StreamListener<T>> listeners;
    std::deque<Event> buffer;
    std::optional<T> latest;
    std::function<void()> onListen;
    std::function<void()> onCancel;

    Subscription listen(StreamListener<T> listener) override {
      if (kind == StreamKind::single && !listeners.empty()) {
        throw std::logic_error("single-subscription stream listened to twice");
      }
      // A closed single stream with events still buffered skips this branch and is served below.
      // Otherwise the end is reported at once and the returned Subscription is inactive.
      if (closed && buffer.empty()) {
        if (kind == StreamKind::latestValue && latest && listener.onData) listener.onData(*latest);
        if (listener.onDone) listener.onDone();
        return {};
      }
      const int id = nextId++;
      listeners.emplace(id, listener);
      // Held weakly: a Subscription does not keep the State alive, and cancelling it after the
      // State is gone does nothing.
      std::weak_ptr<State> weak = this->shared_from_this();
      Subscription sub([weak, id] {
        if (auto self = weak.lock()) self->remove(id);
      });
      const bool first = listeners.size() == 1;
      if (kind == StreamKind::latestValue && latest && listener.onData) listener.onData(*latest);
      if (kind == StreamKind::single) flushBuffer();
      // count(id) is 0 when the stream ended during the replay or the flush, because finish() has
      // emptied the table; onListen is then not called.
      if (first && onListen && listeners.count(id)) onListen();
      return sub;
    }

    // erase() gives 0 for a listener already gone, as after finish(), so onCancel does not run
    // when the stream itself ended.
    void remove(int id) {
      if (listeners.erase(id) && listeners.empty() && onCancel) onCancel();
    }

    // Also ends a stream that was closed with events waiting: with two events buffered and close()
    // already called, the new listener gets both and then onDone.
    void flushBuffer() {
      while (!buffer.empty() && !listeners.empty()) {
        Event e = std::move(buffer.front());
        buffer.pop_front();
        deliver(e);
      }
      if (buffer.empty() && closed) finish();
    }

    // Works from a snapshot of ids: a listener added by a callback misses this event, and one
    // removed by a callback is skipped. With ids 1, 2 and 3, if the callback of 1 cancels 2, the
    // event reaches 1 and 3.
    void deliver(const Event& e) {
      std::vector<int> ids;
      for (auto& [id, l] : listeners) ids.push_back(id);
      for (int id : ids) {
        auto it = listeners.find(id);
        if (it == listeners.end()) continue;
        auto listener = it->second;  // the callback may cancel itself
        if (e.payload.index() == 0) {
          if (listener.onData) listener.onData(std::get<0>(e.payload));
        } else if (listener.onError) {
          listener.onError(std::get<1>(e.payload));
        }
      }
    }

    void push(Event e) {
      if (closed) return;
      // Stored before delivery, so a listener added by a callback gets this value by replay, and
      // only once, since deliver() leaves it out.
      if (kind == StreamKind::latestValue && e.payload.index() == 0) latest = std::get<0>(e.payload);
      if (kind == StreamKind::single && listeners.empty()) {
        buffer.push_back(std::move(e));
        return;
      }
      deliver(e);
    }

    void finish() {
      // The table is emptied before the callbacks run, so an onDone that cancels its own
      // Subscription does not disturb this loop.
      auto done = std::move(listeners);
      listeners.clear();
      for (auto& [id, l] : done) {
        if (l.onDone) l.onDone();
      }
    }
  };

 public:
  explicit StreamController(StreamKind kind = StreamKind::broadcast)
      : state_(std::make_shared<State>()) {
    state_->kind = kind;
  }

  Stream<T> stream() const { return Stream<T>(state_); }

  void add(T value) { state_->push(Event{std::move(value)}); }
  void addError(std::exception_ptr error) { state_->push(Event{std::move(error)}); }
  template <typename E>
  void addError(E error) {
    // Picks the exception_ptr overload, as a non-template wins an equal match, so this does not
    // recurse.
    addError(std::make_exception_ptr(std::move(error)));
  }
  // Ends the stream; buffered events of a single-subscription stream are
  // still delivered to its listener first.
  void close() {
    if (state_->closed) return;
    // Set before finish(), so an add() from an onDone callback is dropped. With events still
    // buffered, finish() is left to flushBuffer().
    state_->closed = true;
    if (state_->kind != StreamKind::single || state_->buffer.empty()) state_->finish();
  }

  bool isClosed() const { return state_->closed; }
  bool hasListener() const { return !state_->listeners.empty(); }
  // The latest data event of a latest-value stream.
  const std::optional<T>& latest() const { return state_->latest; }

  // Called when the first listener arrives and when the last one leaves.
  void setOnListen(std::function<void()> f) { state_->onListen = std::move(f); }
  void setOnCancel(std::function<void()> f) { state_->onCancel = std::move(f); }

 private:
  std::shared_ptr<State> state_;
};

namespace detail {

// Transforms on delivery, so f runs again for each listener that has an onData. Cancelling, the
// end and the one-listener rule come from the source unchanged.
template <typename T, typename R, typename F>
class MappedSource : public StreamSource<R> {
 public:
  MappedSource(Stream<T> source, F f) : source_(std::move(source)), f_(std::move(f)) {}
  Subscription listen(StreamListener<R> l) override {
    // Copied so that the callback does not depend on this object, which may be gone by then, as
    // after stream.map(f).listen(...).
    auto f = f_;
    auto onData = l.onData;
    return source_.listen(
        [f, onData](const T& v) {
          if (onData) onData(f(v));
        },
        l.onError, l.onDone);
  }

 private:
  Stream<T> source_;
  F f_;
};

template <typename T, typename P>
class FilteredSource : public StreamSource<T> {
 public:
  FilteredSource(Stream<T> source, P p) : source_(std::move(source)), p_(std::move(p)) {}
  Subscription listen(StreamListener<T> l) override {
    auto p = p_;
    auto onData = l.onData;
    return source_.listen(
        [p, onData](const T& v) {
          if (onData && p(v)) onData(v);
        },
        l.onError, l.onDone);
  }

 private:
  Stream<T> source_;
  P p_;
};

}  // namespace detail

template <typename T>
template <typename F, typename R>
Stream<R> Stream<T>::map(F f) const {
  return Stream<R>(std::make_shared<detail::MappedSource<T, R, F>>(*this, std::move(f)));
}

template <typename T>
template <typename P>
Stream<T> Stream<T>::where(P predicate) const {
  return Stream<T>(std::make_shared<detail::FilteredSource<T, P>>(*this, std::move(predicate)));
}

}  // namespace zorva
