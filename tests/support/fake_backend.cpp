/*
 * Launches the backend program as a child process and steers it through JSON calls to its own HTTP
 * port. Scripting, listing and reset all end in control(), which connects to the port the program
 * announced, so start() must have returned true before them.
 */
#include "fake_backend.h"

#include <httplib.h>

#include <stdexcept>

#include "build_tree.h"

namespace zorva::test {

bool FakeBackend::start() { return process_.start(buildProgram(QStringLiteral("fake_backend"))); }

bool FakeBackend::startTls(const QString& certFile, const QString& keyFile) {
  tls_ = true;
  return process_.start(buildProgram(QStringLiteral("fake_backend")), {"--tls", certFile, keyFile});
}

nlohmann::json FakeBackend::control(const std::string& method, const std::string& path,
                                    const std::string& body) const {
  httplib::Client client("127.0.0.1", port());
  auto res = method == "GET" ? client.Get(path.c_str()) : client.Post(path.c_str(), body, "application/json");
  // Only a missing response throws here. The HTTP status is not looked at, and a body that is not
  // JSON makes parse throw.
  if (!res) throw std::runtime_error("fake backend control call failed: " + path);
  return nlohmann::json::parse(res->body);
}

void FakeBackend::script(const std::string& method, const std::string& path, int status,
                         const nlohmann::json& body, int times, int delayMs, const nlohmann::json& headers) {
  // The body travels as a string: one given as a string goes unchanged, while an object such as
  // {"a":1} is dumped to text first.
  scriptRaw({{"method", method},
             {"path", path},
             {"status", status},
             {"body", body.is_string() ? body : nlohmann::json(body.dump())},
             {"times", times},
             {"delayMs", delayMs},
             {"headers", headers}});
}

void FakeBackend::scriptRaw(const nlohmann::json& answer) {
  control("POST", "/__control/script", answer.dump());
}

nlohmann::json FakeBackend::requests() const { return control("GET", "/__control/requests"); }

void FakeBackend::reset() { control("POST", "/__control/reset"); }

}  // namespace zorva::test
