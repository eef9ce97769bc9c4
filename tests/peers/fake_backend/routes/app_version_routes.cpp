// App versions, dismissals and update packages.
//   GET  /api/v1/public/app/versions: the answer set through POST
//        /__control/app_versions {"answer": {...}, "status": HTTP status};
//        with no answer set, an up-to-date one. Query and Authorization are in
//        the request log.
//   POST /api/v1/private/devices/app-version-dismissals: 204, or the
//        "failDismissal" status of the same control call; the body is logged.
//   GET  /static/app/<name>: a stored ZIP package of "size" bytes (default
//        5000), honouring Range and If-Range. TLS takes no control calls, so
//        its switches ride in the query:
//          etag=strong|weak|none    the validator sent (Last-Modified always)
//          drop=N                   close the connection at byte N (with
//                                   id=X only in X's first answer)
//          stall=1                  send the headers, then close
//          ignoreRange=1            always 200 with the whole package
//          misplaced=1              206 whose range starts one byte late
//          range416=1               416 to every range request
//          fail503=K&id=X           the first K requests of X answer 503
//          oversize=1               announce 600 MiB
//          wronghash=1              one byte of the stored entry flipped
//          cutdir=1                 the package ends inside its central
//                                   directory (its entry whole)
//          chunked=1                no Content-Length: chunked transfer
//        Each package request prints one line "package range=<..>
//        if-range=<..> status=<..>" for the tests to read.
#include <cstdio>
#include <cstring>

#include "account_state.h"

namespace fake_backend {
namespace {

std::uint32_t crc32Of(const std::string& data) {
  static std::uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(s, static_cast<std::uint16_t>(v >> 16));
}

// One stored entry "payload.bin" so that the whole archive is `size` bytes.
std::string makePackage(std::size_t size) {
  const std::string name = "payload.bin";
  const std::size_t overhead = 30 + name.size() + 46 + name.size() + 22;
  const std::size_t dataLength = size > overhead ? size - overhead : 1;
  std::string data(dataLength, '\0');
  std::uint32_t x = 2463534242u;
  for (auto& ch : data) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    ch = static_cast<char>(x & 0xFF);
  }
  const std::uint32_t crc = crc32Of(data);
  std::string z;
  z.reserve(size);
  put32(z, 0x04034b50);
  put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0x21);
  put32(z, crc), put32(z, static_cast<std::uint32_t>(dataLength)), put32(z, static_cast<std::uint32_t>(dataLength));
  put16(z, static_cast<std::uint16_t>(name.size())), put16(z, 0);
  z += name;
  z += data;
  const std::uint32_t central = static_cast<std::uint32_t>(z.size());
  put32(z, 0x02014b50);
  put16(z, 20), put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0x21);
  put32(z, crc), put32(z, static_cast<std::uint32_t>(dataLength)), put32(z, static_cast<std::uint32_t>(dataLength));
  put16(z, static_cast<std::uint16_t>(name.size())), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
  put32(z, 0), put32(z, 0);
  z += name;
  const std::uint32_t centralSize = static_cast<std::uint32_t>(z.size()) - central;
  put32(z, 0x06054b50);
  put16(z, 0), put16(z, 0), put16(z, 1), put16(z, 1);
  put32(z, centralSize), put32(z, central), put16(z, 0);
  return z;
}

const std::string& packageOf(std::size_t size) {
  static std::mutex m;
  static std::map<std::size_t, std::string> cache;
  std::lock_guard<std::mutex> lock(m);
  auto it = cache.find(size);
  if (it == cache.end()) it = cache.emplace(size, makePackage(size)).first;
  return it->second;
}

const char* kLastModified = "Wed, 01 Oct 2025 10:00:00 GMT";

void servePackage(const httplib::Request& req, httplib::Response& res, BackendServer& server) {
  // The ranges are this route's own business.
  const_cast<httplib::Request&>(req).ranges.clear();
  auto q = [&req](const char* k) { return req.has_param(k) ? req.get_param_value(k) : std::string(); };
  const std::size_t size = q("size").empty() ? 5000 : std::stoul(q("size"));
  std::string body = packageOf(size);
  if (q("wronghash") == "1") body[body.size() / 2] = static_cast<char>(body[body.size() / 2] ^ 0x5A);
  // The end record (22 bytes) and the last 30 of the 57 central directory bytes.
  if (q("cutdir") == "1") body.resize(body.size() - 22 - 30);
  const std::string tag = "\"pkg-" + std::to_string(crc32Of(body.substr(0, 64))) + "-" + std::to_string(size) + "\"";
  const std::string etagMode = q("etag").empty() ? "strong" : q("etag");
  const std::string etag = etagMode == "weak" ? "W/" + tag : etagMode == "strong" ? tag : "";
  const std::string range = req.get_header_value("Range");
  const std::string ifRange = req.get_header_value("If-Range");

  int status = 200;
  std::size_t start = 0;
  int fail503 = 0;
  {
    std::lock_guard<std::mutex> lock(server.mutex());
    if (!q("fail503").empty()) {
      auto& count = server.data()["package503"][q("id")];
      if (!count.is_number()) count = 0;
      if (count.get<int>() < std::stoi(q("fail503"))) {
        count = count.get<int>() + 1;
        fail503 = 1;
      }
    }
  }
  if (fail503) status = 503;
  bool validatorMatches = ifRange.empty() || ifRange == kLastModified || (!etag.empty() && ifRange == etag &&
                                                                          etag.rfind("W/", 0) != 0);
  if (status == 200 && range.rfind("bytes=", 0) == 0 && q("ignoreRange") != "1" && validatorMatches) {
    start = std::stoul(range.substr(6));
    status = q("range416") == "1" || start >= body.size() ? 416 : 206;
  }
  std::printf("package range=%s if-range=%s status=%d\n", range.empty() ? "-" : range.c_str(),
              ifRange.empty() ? "-" : ifRange.c_str(), status);
  std::fflush(stdout);

  res.status = status;
  if (status == 503 || status == 416) {
    if (status == 416) res.set_header("Content-Range", "bytes */" + std::to_string(body.size()));
    res.set_content("", "text/plain");
    return;
  }
  if (!etag.empty()) res.set_header("ETag", etag);
  res.set_header("Last-Modified", kLastModified);
  if (status == 206) {
    const std::size_t shown = q("misplaced") == "1" ? start + 1 : start;
    res.set_header("Content-Range", "bytes " + std::to_string(shown) + "-" + std::to_string(body.size() - 1) + "/" +
                                        std::to_string(body.size()));
  }
  const std::size_t length = q("oversize") == "1" ? 600ull * 1024 * 1024 : body.size() - start;
  // A drop cuts only the answer that runs across its byte; a stall cuts every answer.
  long long dropAt = q("drop").empty() ? -1 : std::stoll(q("drop"));
  if (dropAt >= 0 && static_cast<long long>(start) >= dropAt) dropAt = -1;
  // With an id, only that id's first answer is cut.
  if (!q("id").empty()) {
    std::lock_guard<std::mutex> lock(server.mutex());
    auto& seen = server.data()["packageSeen"][q("id")];
    seen = seen.is_number() ? seen.get<int>() + 1 : 1;
    if (seen.get<int>() > 1) dropAt = -1;
  }
  if (q("stall") == "1") dropAt = static_cast<long long>(start);
  const bool oversize = q("oversize") == "1";
  auto shared = std::make_shared<std::string>(std::move(body));
  if (q("chunked") == "1") {
    res.set_chunked_content_provider("application/vnd.android.package-archive",
                                     [shared, start](std::size_t offset, httplib::DataSink& sink) {
                                       if (start + offset >= shared->size()) {
                                         sink.done();
                                         return true;
                                       }
                                       const std::size_t n =
                                           std::min<std::size_t>(256 * 1024, shared->size() - start - offset);
                                       sink.write(shared->data() + start + offset, n);
                                       return true;
                                     });
    return;
  }
  res.set_content_provider(length, "application/vnd.android.package-archive",
                           [shared, start, dropAt, oversize](std::size_t offset, std::size_t want, httplib::DataSink& sink) {
                             if (oversize) return false;
                             const std::size_t at = start + offset;
                             if (dropAt >= 0 && static_cast<long long>(at) >= dropAt) return false;
                             std::size_t n = std::min<std::size_t>(want, 256 * 1024);
                             if (dropAt >= 0) n = std::min<std::size_t>(n, static_cast<std::size_t>(dropAt) - at);
                             n = std::min(n, shared->size() - at);
                             sink.write(shared->data() + at, n);
                             return true;
                           });
}

const RouteRegistrar kAppVersions([](BackendServer& server) {
  server.addRoute("POST", "/__control/app_versions",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard<std::mutex> lock(s.mutex());
                    auto& state = s.data()["appVersions"];
                    if (!state.is_object()) state = nlohmann::json::object();
                    state.update(nlohmann::json::parse(req.body));
                    BackendServer::sendJson(res, 200, state);
                  });
  server.addRoute("GET", "/api/v1/public/app/versions",
                  [](const httplib::Request&, httplib::Response& res, BackendServer& s) {
                    std::lock_guard<std::mutex> lock(s.mutex());
                    const auto& state = s.data()["appVersions"];
                    const int status = state.is_object() ? state.value("status", 200) : 200;
                    if (state.is_object() && state.contains("answer")) {
                      BackendServer::sendJson(res, status, state["answer"]);
                      return;
                    }
                    const nlohmann::json info = {{"versionName", "1.0.0"},
                                                 {"versionCode", 100},
                                                 {"publishedAt", "2025-10-01T10:00:00Z"},
                                                 {"channel", "stable"},
                                                 {"releaseNotes", nlohmann::json::object()}};
                    BackendServer::sendJson(res, status,
                                            {{"latest", info},
                                             {"lastSupportAppVersion", info},
                                             {"downloads", nlohmann::json::object()},
                                             {"status", "UP_TO_DATE"}});
                  });
  server.addRoute("POST", "/api/v1/private/devices/app-version-dismissals",
                  [](const httplib::Request&, httplib::Response& res, BackendServer& s) {
                    std::lock_guard<std::mutex> lock(s.mutex());
                    const auto& state = s.data()["appVersions"];
                    const int fail = state.is_object() ? state.value("failDismissal", 0) : 0;
                    if (fail) {
                      BackendServer::sendJson(res, fail, {{"code", "INTERNAL_ERROR"}, {"message", "refused"}});
                      return;
                    }
                    res.status = 204;
                  });
  server.addRoute("GET", R"(/static/app/([^/]+))", servePackage);
});

}  // namespace
}  // namespace fake_backend
