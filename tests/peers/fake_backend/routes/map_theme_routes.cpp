// Map theme archives at GET /static/app/maps/<name>.zip. A test hands the
// bytes over with POST /__control/map_themes/<name> (raw body) and these
// query switches: mode=length|chunked, chunkDelayMs=<ms between 16 KiB
// chunks>, fail=close (the connection ends halfway through the body)|404|500.
// Started with FAKE_BACKEND_MAP_THEMES=<folder>, the backend also serves the
// <name>.zip files of that folder (what `./dev run` uses).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "backend_server.h"

namespace fake_backend {
namespace {

// Serves zip archives for map themes and can script slow, cut or failed downloads. An upload
// stores the bytes and their switches under the theme name; a download copies that entry under the
// server mutex, or falls back to a folder on disk, and then sends without the lock. The body goes
// out in pieces of at most this size, either with a declared length or chunked, and both ways
// share one send function that applies the delay and the cut.
constexpr size_t kChunk = 16 * 1024;

struct ThemeArchive {
  // Null means that nothing was uploaded or read. Copies of the struct share the same constant
  // bytes, so copying an entry under the lock is cheap.
  std::shared_ptr<const std::string> bytes;
  bool chunked = false;
  int chunkDelayMs = 0;
  // Empty for a normal download.
  std::string fail;
};

// Created on first use and kept until the process ends. It lies outside the server's JSON data,
// yet callers guard it with the same server mutex.
std::map<std::string, ThemeArchive>& archives() {
  static std::map<std::string, ThemeArchive> all;
  return all;
}

// Returns false when the variable is unset or empty, or the file cannot be opened. It sets the
// bytes and nothing else, so folder archives go out with the default switches. The file is read
// again for each download that gets here, so a changed file shows up without a restart.
bool readFolderArchive(const std::string& name, ThemeArchive& out) {
  const char* folder = std::getenv("FAKE_BACKEND_MAP_THEMES");
  if (!folder || !*folder) return false;
  std::ifstream in(std::string(folder) + "/" + name + ".zip", std::ios::binary);
  if (!in) return false;
  std::ostringstream data;
  data << in.rdbuf();
  out.bytes = std::make_shared<const std::string>(data.str());
  return true;
}

const RouteRegistrar kMapThemes([](BackendServer& server) {
  server.addRoute("POST", R"(/__control/map_themes/([A-Za-z]+))",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    ThemeArchive a;
                    a.bytes = std::make_shared<const std::string>(req.body);
                    a.chunked = req.get_param_value("mode") == "chunked";
                    // A missing or non-numeric value becomes 0, which means no delay.
                    a.chunkDelayMs = std::atoi(req.get_param_value("chunkDelayMs").c_str());
                    a.fail = req.get_param_value("fail");
                    std::lock_guard lock(s.mutex());
                    // Replaces the earlier entry as a whole, so switches from a previous upload do
                    // not linger.
                    archives()[req.matches[1]] = a;
                    BackendServer::sendJson(res, 200, {{"ok", true}, {"bytes", req.body.size()}});
                  });
  server.addRoute("GET", R"(/static/app/maps/([A-Za-z]+)\.zip)",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    const std::string name = req.matches[1];
                    ThemeArchive a;
                    {
                      std::lock_guard lock(s.mutex());
                      auto it = archives().find(name);
                      if (it != archives().end()) a = it->second;
                    }
                    // An uploaded archive wins; the folder is tried just when there is none under
                    // this name.
                    if (!a.bytes && !readFolderArchive(name, a)) {
                      res.status = 404;
                      res.set_content("no such theme", "text/plain");
                      return;
                    }
                    if (a.fail == "404" || a.fail == "500") {
                      res.status = std::atoi(a.fail.c_str());
                      res.set_content("scripted failure", "text/plain");
                      return;
                    }
                    const auto bytes = a.bytes;
                    // For fail=close, a 40000-byte archive is cut at 20000: one piece of 16384
                    // bytes, one of 3616, and then the connection ends.
                    const size_t cut = a.fail == "close" ? bytes->size() / 2 : bytes->size();
                    const int delay = a.chunkDelayMs;
                    // Captures by value because httplib calls the provider after this handler has
                    // returned. The shared pointer keeps the bytes alive even if a new upload
                    // replaces the entry meanwhile.
                    auto send = [bytes, cut, delay](size_t offset, httplib::DataSink& sink) {
                      if (offset >= cut) return false;  // ends the connection early
                      if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                      const size_t n = std::min(kChunk, cut - offset);
                      return sink.write(bytes->data() + offset, n);
                    };
                    if (a.chunked) {
                      // The progress lives behind a shared pointer, so the provider can advance it
                      // from a non-mutable lambda, and copies of that lambda see the same count.
                      auto sent = std::make_shared<size_t>(0);
                      res.set_chunked_content_provider(
                          "application/zip", [bytes, cut, sent, send](size_t, httplib::DataSink& sink) {
                            // Compares with the full size, not the cut. A shortened body therefore
                            // never reaches done(), and the client sees a broken chunked stream
                            // instead of a complete one.
                            if (*sent >= bytes->size()) {
                              sink.done();
                              return true;
                            }
                            // Progress moves on after a successful write, by the same amount that
                            // send computes for its piece; the two formulas must stay equal.
                            if (!send(*sent, sink)) return false;
                            *sent += std::min(kChunk, cut - *sent);
                            return true;
                          });
                    } else {
                      // Declares the full length even when the body will be cut, so the client can
                      // tell that bytes are missing.
                      res.set_content_provider(bytes->size(), "application/zip",
                                               [send](size_t offset, size_t, httplib::DataSink& sink) {
                                                 return send(offset, sink);
                                               });
                    }
                  });
});

}  // namespace
}  // namespace fake_backend
