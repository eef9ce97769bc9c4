// Client log uploads: the batch must be a JSON array of log records.
#include "backend_server.h"

namespace fake_backend {
namespace {

// Appends uploaded log records to one array in the server's shared state, which is created on
// first use and keeps arrival order across batches.
const RouteRegistrar kClientLogs([](BackendServer& server) {
  server.addRoute("POST", "/api/v1/private/client-logs/batch",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    // With exceptions off, malformed JSON parses to a discarded value, so it fails
                    // the array check and gets the same 400 as an object; an empty array passes
                    // and answers accepted 0.
                    auto body = nlohmann::json::parse(req.body, nullptr, false);
                    if (!body.is_array()) {
                      BackendServer::sendJson(res, 400, {{"errorCode", "ILLEGAL_ARGUMENT"}});
                      return;
                    }
                    std::lock_guard lock(s.mutex());
                    auto& stored = s.data()["clientLogs"];
                    if (!stored.is_array()) stored = nlohmann::json::array();
                    for (const auto& r : body) stored.push_back(r);
                    BackendServer::sendJson(res, 200, {{"accepted", body.size()}});
                  });
});

}  // namespace
}  // namespace fake_backend
