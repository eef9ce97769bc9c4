// A tunnel facade whose answers the test gives, one command at a time.
#pragma once

#include <deque>

#include "feature/tunnel/data/singbox_service.h"
#include "core/error/app_failures.h"
#include "platform/async/completer.h"
#include "run_task.h"

namespace zorva::test {

class ScriptedSingbox : public SingboxService {
 public:
  ScriptedSingbox() { status.add(CoreStatus::disconnected); }
  void init(Ref) override {}
  QCoro::Task<Result<Unit>> start() override { return command("start"); }
  QCoro::Task<Result<Unit>> stop() override { return command("stop"); }
  QCoro::Task<Result<Unit>> switchNode() override { return command("switchNode"); }
  QCoro::Task<Result<Unit>> toggleGlobalMode() override { return command("toggleGlobalMode"); }
  QCoro::Task<Result<Unit>> reloadRouteAndDns() override { return command("reloadRouteAndDns"); }
  QCoro::Task<Result<Unit>> reloadConfig() override { return command("reloadConfig"); }
  Stream<CoreStatus> watchStatus() override { return status.stream(); }
  Stream<QStringList> watchLogs() override { return {}; }
  Stream<ServiceAlert> watchAlerts() override { return alerts.stream(); }

  // Answers the oldest waiting command.
  void answer(Result<Unit> r) {
    auto c = waiting.front();
    waiting.pop_front();
    c.complete(r);
  }

  // Fails every command still waiting, also the ones its rollback sends, so
  // that no operation is left suspended when the test ends.
  void releaseWaiting() {
    for (int round = 0; round < 10 && !waiting.empty(); ++round) {
      while (!waiting.empty()) answer(Error<Unit>(InfraFailure::unexpected("test ended").clone()));
      test::settle();
    }
  }

  bool answerAtOnce = false;
  QStringList calls;
  std::deque<Completer<Result<Unit>>> waiting;
  StreamController<CoreStatus> status{StreamKind::latestValue};
  StreamController<ServiceAlert> alerts{StreamKind::broadcast};

 private:
  QCoro::Task<Result<Unit>> command(const char* name) {
    calls << name;
    Completer<Result<Unit>> c;
    if (answerAtOnce) {
      c.complete(Success(Unit{}));
    } else {
      waiting.push_back(c);
    }
    return wait(c);
  }
  static QCoro::Task<Result<Unit>> wait(Completer<Result<Unit>> c) { co_return co_await c.wait(); }
};

}  // namespace zorva::test
