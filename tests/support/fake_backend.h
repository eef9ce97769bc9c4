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
  int port() const { return process_.port(); }
  QString baseUrl() const { return QString("http://127.0.0.1:%1").arg(port()); }

  // The next `times` requests to method + path get this answer.
  void script(const std::string& method, const std::string& path, int status, const nlohmann::json& body,
              int times = 1, int delayMs = 0, const nlohmann::json& headers = nlohmann::json::object());
  void scriptRaw(const nlohmann::json& answer);
  // Every request received so far, oldest first.
  nlohmann::json requests() const;
  void reset();
  // POST to one of the routes' own control paths ("/__control/lines", ...).
  nlohmann::json postControl(const std::string& path, const nlohmann::json& body) const {
    return control("POST", path, body.dump());
  }

 private:
  nlohmann::json control(const std::string& method, const std::string& path, const std::string& body = {}) const;
  PeerProcess process_;
};

}  // namespace zorva::test
