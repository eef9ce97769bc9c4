#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <string>

#include "peer_process.h"

namespace zorva::test {

// The fake backend program on an ephemeral port, with its control calls.
class FakeBackend {
 public:
  bool start();
  // Serves HTTPS with the given PEM certificate and key. The control calls
  // below speak plain HTTP, so they are not available in this mode.
  bool startTls(const QString& certFile, const QString& keyFile);
  // Ends the program (also done when this object goes).
  void stop() { process_.stop(); }
  int port() const { return process_.port(); }
  // What the backend printed so far (the e-mail codes among it).
  QString output() { return process_.output(); }
  // A refusal (POST /__control/refuse) has ended and the port is bound
  // again: true once per refusal. The first reads what the event loop has
  // delivered; the second waits without one.
  bool listeningAgain() { return process_.takePrinted(kListeningAgain); }
  bool waitUntilListeningAgain(int timeoutMs) { return process_.waitForPrinted(kListeningAgain, timeoutMs); }
  QString baseUrl() const { return QString("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(port()); }

  // The next `times` requests to method + path get this answer.
  void script(const std::string& method, const std::string& path, int status, const nlohmann::json& body,
              int times = 1, int delayMs = 0, const nlohmann::json& headers = nlohmann::json::object());
  void scriptRaw(const nlohmann::json& answer);
  // Every request received so far, oldest first.
  nlohmann::json requests() const;
  void reset();
  // Requests to the path wait (recorded on arrival) until it is released.
  void hold(const std::string& path, bool held = true) {
    postControl("/__control/hold", {{"path", path}, {"held", held}});
  }
  // Requests to the path are answered from the state at their arrival, and
  // the answers wait until the path is released with hold(path, false).
  void holdReplies(const std::string& path) {
    postControl("/__control/hold", {{"path", path}, {"held", true}, {"answerOnArrival", true}});
  }
  // A raw control call, e.g. control("POST", "/__control/account", state.dump()).
  nlohmann::json control(const std::string& method, const std::string& path,
                         const std::string& body = {}) const;
  // POST to one of the routes' own control paths ("/__control/lines", ...).
  nlohmann::json postControl(const std::string& path, const nlohmann::json& body) const {
    return control("POST", path, body.dump());
  }

 private:
  static constexpr const char* kListeningAgain = "listening again on ";
  PeerProcess process_;
  bool tls_ = false;
};

}  // namespace zorva::test
