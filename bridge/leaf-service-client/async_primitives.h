// Small coroutine primitives for code that runs on one strand: every member
// is touched only from that strand, so none of them locks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

namespace leaf::client {

using Clock = std::chrono::steady_clock;

// Wakes every waiting coroutine; waiters re-check their condition.
class Notifier {
 public:
  explicit Notifier(asio::any_io_executor ex) : ex_(std::move(ex)) {}
  Notifier(const Notifier&) = delete;

  // Returns on a notification or at the deadline without saying which, so callers loop and test
  // their condition again. A notification sent while nobody waits is not remembered; the condition
  // must be checked before waiting.
  asio::awaitable<void> wait(Clock::time_point deadline) {
    // The timer lives in the coroutine frame, which keeps the pointer in the list valid while the
    // coroutine is suspended.
    asio::steady_timer timer(ex_, deadline);
    waiters_.push_back(&timer);
    // A cancelled caller's wait throws: the timer must leave the list then too.
    struct Leave {
      std::vector<asio::steady_timer*>& waiters;
      asio::steady_timer* timer;
      ~Leave() { waiters.erase(std::find(waiters.begin(), waiters.end(), timer)); }
    } leave{waiters_, &timer};
    // as_tuple makes the abort caused by notify_all an ordinary result, dropped here, instead of
    // an exception.
    co_await timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
  }
  void notify_all() {
    // cancel() only queues the completions. Waiters resume later and leave the list then, so it
    // does not change during this loop.
    for (auto* t : waiters_) t->cancel();
  }

 private:
  asio::any_io_executor ex_;
  std::vector<asio::steady_timer*> waiters_;
};

enum class WaitStatus { Ready, Dropped, TimedOut };

// One-shot reply slot. The sender answers once; dropping it unanswered
// tells the receiver that no answer can come.
template <class T>
struct OneshotState {
  explicit OneshotState(asio::any_io_executor ex) : ready(std::move(ex)) {}
  std::optional<T> value;
  bool closed = false;
  Notifier ready;

  asio::awaitable<WaitStatus> wait(Clock::time_point deadline) {
    while (true) {
      // The value is tested first because send() also sets `closed`; the other order would report
      // an answered slot as Dropped. It also lets an answer win over a deadline that has passed
      // meanwhile.
      if (value) co_return WaitStatus::Ready;
      if (closed) co_return WaitStatus::Dropped;
      if (Clock::now() >= deadline) co_return WaitStatus::TimedOut;
      co_await ready.wait(deadline);
    }
  }
};

template <class T>
class OneshotSender {
 public:
  OneshotSender() = default;
  explicit OneshotSender(std::shared_ptr<OneshotState<T>> s) : s_(std::move(s)) {}
  // Moving empties the source pointer, so the destructor of the moved-from sender does not close
  // the slot.
  OneshotSender(OneshotSender&& o) noexcept : s_(std::move(o.s_)) {}
  OneshotSender& operator=(OneshotSender&& o) noexcept {
    // A slot still held is closed first, so its receiver is told that no answer will come.
    drop();
    s_ = std::move(o.s_);
    return *this;
  }
  ~OneshotSender() { drop(); }
  void send(T v) {
    if (!s_) return;
    s_->value = std::move(v);
    // Closes and releases the slot, which makes a second send() return at the null check.
    drop();
  }

 private:
  void drop() {
    if (!s_) return;
    s_->closed = true;
    s_->ready.notify_all();
    s_.reset();
  }
  std::shared_ptr<OneshotState<T>> s_;
};

// Counting semaphore that can be closed: waiters then fail.
class Semaphore : public std::enable_shared_from_this<Semaphore> {
 public:
  // The semaphore must be owned by a shared_ptr, since handing out a permit calls
  // shared_from_this().
  Semaphore(asio::any_io_executor ex, int slots) : free_(slots), changed_(std::move(ex)) {}

  // Move-only ownership of one slot. It keeps the semaphore alive and returns the slot when reset,
  // overwritten or destroyed.
  class Permit {
   public:
    Permit() = default;
    explicit Permit(std::shared_ptr<Semaphore> s) : s_(std::move(s)) {}
    Permit(Permit&& o) noexcept : s_(std::move(o.s_)) {}
    Permit& operator=(Permit&& o) noexcept {
      reset();
      s_ = std::move(o.s_);
      return *this;
    }
    ~Permit() { reset(); }
    void reset() {
      if (s_) {
        s_->release();
        // Clearing the pointer keeps a later reset() or the destructor from returning the slot
        // twice.
        s_.reset();
      }
    }

   private:
    std::shared_ptr<Semaphore> s_;
  };

  enum class Acquire { Ok, TimedOut, Closed };
  // Closing wins over free slots, and a free slot wins over an expired deadline. Nothing suspends
  // between the test and the decrement, so if one slot is freed and two waiters wake, the first
  // takes it and the second sees 0 and waits again.
  asio::awaitable<Acquire> acquire(Clock::time_point deadline, Permit& out) {
    while (true) {
      if (closed_) co_return Acquire::Closed;
      if (free_ > 0) {
        --free_;
        out = Permit(shared_from_this());
        co_return Acquire::Ok;
      }
      if (Clock::now() >= deadline) co_return Acquire::TimedOut;
      co_await changed_.wait(deadline);
    }
  }
  // False covers both a closed and a fully used semaphore; closed() tells them apart.
  bool try_acquire(Permit& out) {
    if (closed_ || free_ == 0) return false;
    --free_;
    out = Permit(shared_from_this());
    return true;
  }
  int available() const { return free_; }
  bool closed() const { return closed_; }
  // Permits already handed out stay valid and still return their slots.
  void close() {
    closed_ = true;
    changed_.notify_all();
  }

 private:
  void release() {
    ++free_;
    changed_.notify_all();
  }
  int free_;
  bool closed_ = false;
  Notifier changed_;
};

// Broadcast channel keeping the latest `capacity` events; a receiver that
// falls further behind is told how many it missed.
template <class T>
struct BroadcastState {
  BroadcastState(asio::any_io_executor ex, std::size_t cap) : capacity(cap), changed(std::move(ex)) {}
  std::size_t capacity;
  std::deque<T> kept;
  std::uint64_t first_seq = 0;  // sequence number of kept.front()
  // Number the next event will get; `kept` covers first_seq up to, but not including, this one.
  std::uint64_t next_seq = 0;
  bool sender_alive = true;
  Notifier changed;

  // With capacity 2, three sends leave events 1 and 2 in `kept`, first_seq at 1 and next_seq at 3.
  void send(T v) {
    kept.push_back(std::move(v));
    ++next_seq;
    if (kept.size() > capacity) {
      kept.pop_front();
      ++first_seq;
    }
    changed.notify_all();
  }
  void close() {
    sender_alive = false;
    changed.notify_all();
  }
};

template <class T>
class BroadcastReceiver {
 public:
  struct Received {
    enum class Kind { Event, Lagged, Ended } kind = Kind::Ended;
    std::optional<T> event;
    std::uint64_t missed = 0;
  };

  BroadcastReceiver() = default;
  // Starts at the next event to be sent, so earlier kept events are not delivered. `s_` is
  // declared before `next_` and is therefore already set when it is read here.
  explicit BroadcastReceiver(std::shared_ptr<BroadcastState<T>> s) : s_(std::move(s)), next_(s_->next_seq) {}

  // Needs a receiver built from a state, not a default one. If next_ is 0 and first_seq is 3, it
  // reports 3 missed events once and continues with event 3.
  asio::awaitable<Received> recv() {
    while (true) {
      if (next_ < s_->first_seq) {
        Received r{Received::Kind::Lagged, std::nullopt, s_->first_seq - next_};
        next_ = s_->first_seq;
        co_return r;
      }
      if (next_ < s_->next_seq) {
        // Copied, not moved, because other receivers may still have to read the same event.
        Received r{Received::Kind::Event, s_->kept[next_ - s_->first_seq], 0};
        ++next_;
        co_return r;
      }
      // Checked after the backlog, so events kept at close are still delivered before Ended.
      if (!s_->sender_alive) co_return Received{};
      // The distant deadline stands for "no timeout"; reaching it would just run the loop again.
      co_await s_->changed.wait(Clock::now() + std::chrono::hours(24 * 365));
    }
  }

 private:
  std::shared_ptr<BroadcastState<T>> s_;
  std::uint64_t next_ = 0;
};

}  // namespace leaf::client
