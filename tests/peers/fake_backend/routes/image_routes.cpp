// Images for the gallery: one PNG checkerboard at /images/<name>.png, with
// switches (POST /__control/images): fail the next N requests with 500, a
// delay in ms, 404 for every request, or a body that is not an image.
#include <chrono>
#include <thread>

#include "backend_server.h"

namespace fake_backend {
namespace {

// Serves one fixed picture under any matching name and lets a test bend the answers through
// switches held in the shared "images" state. The control POST sets the switches, each picture
// request reads them and adds its start and end to an event list, and the control GET returns the
// whole state. Handlers can overlap, so that state is touched only under the server mutex, which
// is released while a delayed request sleeps.
const unsigned char kCheckerboardPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x30, 0x08, 0x02, 0x00, 0x00, 0x00, 0x2e, 0x29, 0xeb,
    0x48, 0x00, 0x00, 0x00, 0x55, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd7, 0xc1, 0x09, 0x00,
    0x20, 0x0c, 0x03, 0xc0, 0xae, 0xe4, 0x28, 0xee, 0xbf, 0x80, 0x5b, 0xe8, 0x0c, 0x29, 0x08, 0x82,
    0x17, 0xfa, 0x0e, 0xbd, 0x67, 0x6a, 0x8e, 0x15, 0xdd, 0x0e, 0x73, 0xbb, 0xbf, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xda, 0x80, 0xd7, 0x1e, 0x4a, 0xfb, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xfa, 0x00, 0x8b, 0x0c, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x5b, 0xc0, 0x01, 0xf8, 0x16, 0x6b, 0x87, 0x79, 0xbb,
    0xa1, 0x9f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,};

const RouteRegistrar kImages([](BackendServer& server) {
  server.addRoute("POST", "/__control/images", [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (!body.is_object()) {
      BackendServer::sendJson(res, 400, {{"error", "object required"}});
      return;
    }
    std::lock_guard lock(s.mutex());
    auto& images = s.data()["images"];
    // The new object is built before it is assigned, so "served" still reads the old count. That
    // count survives, while switches left out of the body return to their defaults and the events
    // are emptied: with served at 3, posting {"failNext": 2} gives failNext 2, slowMs 0, served 3.
    images = {{"failNext", body.value("failNext", 0)},
              {"slowMs", body.value("slowMs", 0)},
              {"notFound", body.value("notFound", false)},
              {"notImage", body.value("notImage", false)},
              {"served", images.is_object() ? images.value("served", 0) : 0},
              {"events", nlohmann::json::array()}};
    BackendServer::sendJson(res, 200, {{"ok", true}});
  });
  // The order in which requests began and ended, for tests of how many
  // loads run at once.
  server.addRoute("GET", "/__control/images", [](const httplib::Request&, httplib::Response& res, BackendServer& s) {
    std::lock_guard lock(s.mutex());
    auto images = s.data()["images"];
    BackendServer::sendJson(res, 200, images.is_object() ? images : nlohmann::json::object());
  });
  server.addRoute("GET", R"(/images/([A-Za-z0-9_-]+)\.png)",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    const std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
                    // Takes the mutex itself, so call it only while the lock is not held.
                    auto note = [&s, &name](const char* what) {
                      std::lock_guard lock(s.mutex());
                      auto& images = s.data()["images"];
                      if (!images.is_object()) images = nlohmann::json::object();
                      if (!images["events"].is_array()) images["events"] = nlohmann::json::array();
                      images["events"].push_back(std::string(what) + ":" + name);
                    };
                    note("start");
                    int slowMs = 0;
                    bool fail = false, notFound = false, notImage = false;
                    {
                      // Reading and spending failNext under one lock keeps two overlapping
                      // requests from using up the same failure. With failNext 2, three requests
                      // get 500, 500 and then the picture.
                      std::lock_guard lock(s.mutex());
                      auto& images = s.data()["images"];
                      if (!images.is_object()) images = nlohmann::json::object();
                      const int failNext = images.value("failNext", 0);
                      fail = failNext > 0;
                      if (fail) images["failNext"] = failNext - 1;
                      slowMs = images.value("slowMs", 0);
                      notFound = images.value("notFound", false);
                      notImage = images.value("notImage", false);
                      // Counts failed and 404 answers too.
                      images["served"] = images.value("served", 0) + 1;
                    }
                    // Sleeping without the lock lets other requests start meanwhile; holding it
                    // would make the event list show loads one after another.
                    if (slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
                    // notFound wins over a scripted failure, yet failNext has already been lowered
                    // by then.
                    if (notFound) {
                      res.status = 404;
                      res.set_content("not found", "text/plain");
                    } else if (fail) {
                      res.status = 500;
                      res.set_content("scripted failure", "text/plain");
                    } else if (notImage) {
                      // The type still says PNG, so a client notices only when it decodes the
                      // body.
                      res.set_content("<html>not an image</html>", "image/png");
                    } else {
                      res.set_content(reinterpret_cast<const char*>(kCheckerboardPng), sizeof(kCheckerboardPng),
                                      "image/png");
                    }
                    // Two overlapping loads read start:a, start:b, end:a, end:b. A control POST
                    // during the delay clears the list, leaving an end without its start.
                    note("end");
                  });
});

}  // namespace
}  // namespace fake_backend
