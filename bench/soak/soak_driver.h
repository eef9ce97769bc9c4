#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "fake_backend.h"
#include "platform/state/provider_container.h"

namespace zorva {
class Router;
}

namespace zorva::soak {

// One round of what a signed-in user and the backend do over and over:
// connect and disconnect through the connection controller, the backend
// ending the event stream, an expired access token, the notification, device
// and ticket lists with further pages, and a language switch. A step that does
// not reach its end in time counts as an error; the next round starts anyway.
class SoakDriver {
 public:
  using ErrorSink = std::function<void(const QString&)>;
  SoakDriver(ProviderContainer& container, Router& router, test::FakeBackend& backend, ErrorSink onError);

  QCoro::Task<> runCycle(int cycle);
  // Called after each step with its name and duration.
  std::function<void(const QString&, qint64)> onStepDone;
  // Leaves the client idle on the home page, disconnected, for a while.
  QCoro::Task<> rest(std::chrono::milliseconds how_long);

 private:
  QCoro::Task<bool> connectAndDisconnect();
  QCoro::Task<bool> dropEventStream(int cycle);
  QCoro::Task<bool> expireAccessToken(int cycle);
  QCoro::Task<bool> visitLists();
  QCoro::Task<bool> switchLanguage(int cycle);
  // The backend's session state, read off the UI thread.
  QCoro::Task<nlohmann::json> network(nlohmann::json change = nlohmann::json::object());
  QCoro::Task<bool> tapConnectionButtonAndWaitFor(int status);
  void fail(const QString& step, const QString& what);

  ProviderContainer* container_;
  Router* router_;
  test::FakeBackend* backend_;
  ErrorSink onError_;
};

// Runs the event loop until done() holds, polling every `poll`; false when time ran out.
QCoro::Task<bool> eventually(std::function<bool()> done, std::chrono::milliseconds limit,
                             std::chrono::milliseconds poll = std::chrono::milliseconds(20));

}  // namespace zorva::soak
