// A scripted stand-in for the bridge library and the tunnel service.
#pragma once

#include <deque>
#include <variant>

#include "core/trelis/trelis_error.h"
#include "feature/tunnel/data/leaf_service_bridge.h"
#include "platform/time/clock.h"

namespace zorva::test {

using trelis::DesktopServiceEvent;
using trelis::DesktopServiceSnapshot;
using trelis::DesktopServiceState;
using trelis::DesktopServiceStatus;

inline DesktopServiceStatus statusOf(std::int64_t revision, DesktopServiceState state,
                                     std::optional<QString> lastError = std::nullopt) {
  DesktopServiceStatus s;
  s.statusRevision = revision;
  s.state = state;
  s.lastError = std::move(lastError);
  return s;
}

// start(), reload() and stop() take their answers from one shared queue in call order, so queue
// replies in the order the code under test makes its calls. snapshot() and close() do not use up
// replies.
class FakeLeafSession : public LeafServiceSession {
 public:
  // A reply: the status, or the library's error text.
  using Reply = std::variant<DesktopServiceStatus, QString>;

  QCoro::Task<DesktopServiceStatus> start(QString config) override {
    started.push_back(config);
    // answer() is a coroutine, so a scripted error is carried by the returned task and appears
    // when it is awaited, not as a throw from start() itself. The config is recorded either way.
    return answer(nextReply());
  }
  QCoro::Task<DesktopServiceStatus> reload(QString config) override {
    reloaded.push_back(config);
    return answer(nextReply());
  }
  QCoro::Task<DesktopServiceStatus> stop() override {
    ++stops;
    return answer(nextReply());
  }
  QCoro::Task<DesktopServiceSnapshot> snapshot() override {
    ++snapshots;
    // The value is copied at the call, so changing snapshotValue later does not alter a task
    // already returned.
    return snapshotAnswer(snapshotValue);
  }
  QCoro::Task<> close() override {
    ++closes;
    co_return;
  }
  std::shared_ptr<trelis::DesktopServiceRevisionFilter> revisionFilter() override { return filter; }
  Stream<DesktopServiceEvent> revisionedEvents() override { return events.stream(); }

  // Passes an event through the filter, as the bindings' stream does.
  void push(const DesktopServiceEvent& e) {
    // The filter decides what comes out: listeners see what accept() returns, so an event it holds
    // back never reaches them.
    for (const auto& passed : filter->accept(e)) events.add(passed);
  }
  // Goes straight to the stream, so the filter's state is untouched by the error.
  void breakStream(const QString& text) { events.addError(trelis::TrelisError(text)); }

  std::deque<Reply> replies;
  DesktopServiceSnapshot snapshotValue;
  std::vector<QString> started;
  std::vector<QString> reloaded;
  int stops = 0;
  int snapshots = 0;
  int closes = 0;
  std::shared_ptr<trelis::DesktopServiceRevisionFilter> filter =
      std::make_shared<trelis::DesktopServiceRevisionFilter>();
  StreamController<DesktopServiceEvent> events{StreamKind::broadcast};

 private:
  Reply nextReply() {
    // With nothing queued the answer is running, even for stop(), so a test that needs another
    // state must queue it. The counter starts at 100 and is raised first, so these revisions begin
    // at 101.
    if (replies.empty()) return statusOf(++autoRevision_, DesktopServiceState::running);
    Reply r = replies.front();
    replies.pop_front();
    return r;
  }
  static QCoro::Task<DesktopServiceStatus> answer(Reply r) {
    // A text reply becomes the exception's message; a status reply is returned as it is.
    if (auto* text = std::get_if<QString>(&r)) throw trelis::TrelisError(*text);
    co_return std::get<DesktopServiceStatus>(r);
  }
  static QCoro::Task<DesktopServiceSnapshot> snapshotAnswer(DesktopServiceSnapshot s) { co_return s; }
  std::int64_t autoRevision_ = 100;
};

// loadable and reachable are read on each call, so a test can fail one attempt and let the next
// succeed by flipping a flag. The clock is held by plain pointer and must outlive the bridge.
class FakeLeafBridge : public LeafServiceBridge {
 public:
  explicit FakeLeafBridge(Clock& clock) : clock_(&clock) {}

  QCoro::Task<> initialize() override {
    ++initializations;
    if (!loadable) throw trelis::TrelisLoadError("cannot load trelis");
    co_return;
  }
  QCoro::Task<std::shared_ptr<LeafServiceSession>> connect() override {
    // Recorded before the reachability check, so connectTimes covers failed attempts while
    // sessions holds successful ones; the two can differ in length.
    connectTimes.push_back(clock_->elapsed());
    if (!reachable) throw trelis::TrelisError("the local leaf-service daemon is unavailable");
    auto s = std::make_shared<FakeLeafSession>();
    // Copied when connecting, so later changes to nextSnapshot apply to sessions opened
    // afterwards.
    s->snapshotValue = nextSnapshot;
    sessions.push_back(s);
    co_return s;
  }

  bool loadable = true;
  bool reachable = true;
  DesktopServiceSnapshot nextSnapshot;
  int initializations = 0;
  std::vector<Milliseconds> connectTimes;
  std::vector<std::shared_ptr<FakeLeafSession>> sessions;

 private:
  Clock* clock_;
};

}  // namespace zorva::test
