// The signed-in account: user summary, profile edits, avatar upload,
// account deletion, cache warm-up, bound devices and transfer codes.
#include <chrono>
#include <cstdio>

#include "account_state.h"

namespace fake_backend {

// The reference points into the shared data and nothing is locked here, so the caller must hold
// s.mutex() for as long as it uses the result. The defaults are written on first use only: a
// missing key reads as null, which is not an object. Later calls return what the routes and the
// control path have stored since.
nlohmann::json& accountState(BackendServer& s) {
  auto& a = s.data()["account"];
  if (!a.is_object()) {
    a = {{"deletionCode", "246810"}, {"nextImageId", 100}, {"warmup", "keep"}, {"transferCodes", 0}};
  }
  return a;
}

// Reads shared state, so the caller holds s.mutex(). Until a token is stored under "network" the
// accepted one is "access-0". A missing header reads as an empty string and fails the comparison.
bool authorized(const httplib::Request& req, BackendServer& s) {
  const auto& n = s.data()["network"];
  const std::string access =
      n.is_object() && n.contains("accessToken") ? n["accessToken"].get<std::string>() : "access-0";
  return req.get_header_value("Authorization") == "Bearer " + access;
}

// On false the 401 is already written into res, so the handler must return at once and leave the
// answer alone.
bool requireAuthorized(const httplib::Request& req, httplib::Response& res, BackendServer& s) {
  if (authorized(req, s)) return true;
  BackendServer::sendJson(res, 401, {{"errorCode", "INVALID_ACCESS_TOKEN"}, {"message", "unauthorized"}});
  return false;
}

// Parsing is told not to throw: a broken or empty body becomes JSON null, which is why handlers
// test is_object() before they look at fields. It touches only the request, so it can run before
// the lock is taken.
nlohmann::json bodyOf(const httplib::Request& req) {
  auto j = nlohmann::json::parse(req.body, nullptr, false);
  return j.is_discarded() ? nlohmann::json() : j;
}

namespace {

// Only fills in the answer; the calling handler still has to return.
void badRequest(httplib::Response& res, const char* code) {
  BackendServer::sendJson(res, 400, {{"errorCode", code}, {"message", code}});
}

// Replaces a missing or non-array value with an empty array, so callers can iterate and erase
// without checking. The result refers into `a` and is valid only under the same lock.
nlohmann::json& devicesOf(nlohmann::json& a) {
  if (!a["devices"].is_array()) a["devices"] = nlohmann::json::array();
  return a["devices"];
}

// The summary answered now: the stored one with the current device list.
nlohmann::json summaryOf(nlohmann::json& a) {
  // Works on a copy: the device list goes into the answer, the stored summary stays as it was. A
  // "devices" entry inside the stored summary is overwritten here.
  nlohmann::json s = a["summary"];
  s["devices"] = devicesOf(a);
  return s;
}

// Constructing this object only queues the lambda; the routes are added when
// RouteRegistrar::installAll runs it. The handlers below lock s.mutex() themselves, which works
// because serve() has released that mutex by the time it calls them. It is not recursive, so
// nothing called under the lock may take it again.
const RouteRegistrar kAccount([](BackendServer& server) {
  server.addRoute("POST", "/__control/account",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto j = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    // Merges top-level keys: {"warmup": "rotate"} changes that one and keeps the
                    // deletion code, while a posted "summary" replaces the stored one whole. A
                    // body that is not an object changes nothing and still gets the current state
                    // back.
                    if (j.is_object()) accountState(s).update(j);
                    res.set_content(accountState(s).dump(), "application/json");
                  });
  server.addRoute("GET", "/__control/account",
                  [](const httplib::Request&, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    res.set_content(accountState(s).dump(), "application/json");
                  });

  server.addRoute("GET", "/api/v1/private/users/me/summary",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& a = accountState(s);
                    // There is no summary until one is posted to the control path, and deleting
                    // the account sets it back to null; both end here.
                    if (!a["summary"].is_object()) {
                      BackendServer::sendJson(res, 404, {{"errorCode", "USER_NOT_FOUND"}});
                      return;
                    }
                    BackendServer::sendJson(res, 200, summaryOf(a));
                  });

  // Answers 204 while the tokens stay valid ("warmup": "keep"), else a new pair.
  server.addRoute("POST", "/api/v1/private/users/me/cache/warmup-requests",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& a = accountState(s);
                    // Counts the calls answered 204 too, and the number names the tokens: after
                    // two "keep" calls the next new token is "access-warm-3".
                    a["warmups"] = a.value("warmups", 0) + 1;
                    if (a["warmup"] == "keep") {
                      res.status = 204;
                      return;
                    }
                    auto& n = s.data()["network"];
                    const std::string access = "access-warm-" + std::to_string(a["warmups"].get<int>());
                    // Takes effect at once, since authorized() reads this key: the next request
                    // must carry the new token, and the old one gets a 401.
                    n["accessToken"] = access;
                    res.set_header("Authorization", "Bearer " + access);
                    // Any mode other than "keep" renews the access token; only "rotate" renews the
                    // refresh token as well.
                    if (a["warmup"] == "rotate") {
                      n["refreshToken"] = "refresh-warm-" + std::to_string(a["warmups"].get<int>());
                      res.set_header("Set-Cookie", "refresh_token=" + n["refreshToken"].get<std::string>() +
                                                       "; Path=/; HttpOnly");
                    }
                    BackendServer::sendJson(res, 200, nlohmann::json::object());
                  });

  server.addRoute("POST", "/api/v1/private/users/me/deletion-verification-codes",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    std::printf("account deletion code: %s\n",
                                accountState(s)["deletionCode"].get<std::string>().c_str());
                    // Output to a pipe is buffered, so without the flush a process waiting for the
                    // code would not see it yet. The answer itself has no body.
                    std::fflush(stdout);
                    res.status = 204;
                  });

  server.addRoute("DELETE", "/api/v1/private/users/me",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& a = accountState(s);
                    // Compared as JSON values, so the stored code has to be a string to match. A
                    // missing field counts as "" and is refused unless that is what is stored.
                    if (!body.is_object() || nlohmann::json(body.value("verificationCode", "")) != a["deletionCode"]) {
                      badRequest(res, "INVALID_VERIFICATION_CODE");
                      return;
                    }
                    // Later summary requests get a 404 and profile edits find nothing to change.
                    // The access token is left alone, so those requests still pass the
                    // authorization check.
                    a["summary"] = nullptr;
                    a["devices"] = nlohmann::json::array();
                    res.status = 204;
                  });

  server.addRoute("PATCH", "/api/v1/private/users/me/profile/username",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    // The order of the tests matters: operator[] throws on an array or a string,
                    // so is_object() comes first. For an absent key it inserts null, which then
                    // fails is_string().
                    if (!body.is_object() || !body["username"].is_string() ||
                        body["username"].get<std::string>().empty()) {
                      badRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    auto& a = accountState(s);
                    // Without a stored summary the edit is accepted with 200 but kept nowhere.
                    if (a["summary"].is_object()) a["summary"]["user"]["username"] = body["username"];
                    BackendServer::sendJson(res, 200, nlohmann::json::object());
                  });

  server.addRoute(
      "PATCH", "/api/v1/private/users/me/settings/language",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        auto body = bodyOf(req);
        std::lock_guard lock(s.mutex());
        if (!requireAuthorized(req, res, s)) return;
        // The match is exact and case-sensitive: "EN" passes, "en" is refused.
        static const std::vector<std::string> known = {"EN", "RU", "ZH_HANS", "ZH_HANT"};
        if (!body.is_object() || !body["language"].is_string() ||
            std::find(known.begin(), known.end(), body["language"].get<std::string>()) == known.end()) {
          badRequest(res, "ILLEGAL_ARGUMENT");
          return;
        }
        auto& a = accountState(s);
        if (a["summary"].is_object()) a["summary"]["user"]["language"] = body["language"];
        BackendServer::sendJson(res, 200, nlohmann::json::object());
      });

  // Multipart: one text field "image_type" and the files under "images".
  server.addMultipartPost(
      "/api/v1/private/images",
      [](const httplib::Request& req, const std::vector<std::string>& partOrder, httplib::Response& res,
         BackendServer& s) {
        std::lock_guard lock(s.mutex());
        if (!requireAuthorized(req, res, s)) return;
        // One part of each name is enough here; further "images" parts are handled by the loop
        // below.
        if (!req.is_multipart_form_data() || !req.has_file("image_type") || !req.has_file("images")) {
          badRequest(res, "ILLEGAL_ARGUMENT");
          return;
        }
        auto& a = accountState(s);
        nlohmann::json parts = nlohmann::json::array();
        nlohmann::json images = nlohmann::json::array();
        // The map is sorted by name, so "image_type" comes before "images" whatever the client
        // sent first. The order of sending survives only in partOrder.
        for (const auto& [name, file] : req.files) {
          parts.push_back({{"name", name},
                           {"filename", file.filename},
                           {"contentType", file.content_type},
                           {"size", file.content.size()}});
          if (name != "images") continue;
          // Each image takes the next id and the counter outlives the request: from 100, an upload
          // of two images gets 100 and 101, and the next upload starts at 102.
          const int id = a["nextImageId"].get<int>();
          a["nextImageId"] = id + 1;
          images.push_back({{"createdAt", "2024-06-01T00:00:00Z"},
                            {"id", id},
                            {"imageType", req.get_file_value("image_type").content},
                            {"imageUrl", "https://img.example/" + std::to_string(id) + ".png"},
                            {"userId", 42}});
        }
        // Kept so that a test can read back through GET /__control/account what arrived; each
        // upload replaces the record of the one before.
        a["lastUpload"] = parts;
        a["lastUploadOrder"] = partOrder;
        BackendServer::sendJson(res, 200, {{"images", images}});
      });

  server.addRoute("PATCH", "/api/v1/private/users/me/profile/avatar",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    if (!body.is_object() || !body["imageAssetId"].is_number_integer()) {
                      badRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    // Built the same way as imageUrl in the upload answer, so the id from an
                    // upload leads to the same picture address. The id is not looked up: any
                    // integer is accepted.
                    const std::string url =
                        "https://img.example/" + std::to_string(body["imageAssetId"].get<int>()) + ".png";
                    auto& a = accountState(s);
                    if (a["summary"].is_object()) a["summary"]["user"]["avatarPath"] = url;
                    BackendServer::sendJson(res, 200, {{"avatarUrl", url}});
                  });

  server.addRoute("GET", "/api/v1/private/devices",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    BackendServer::sendJson(res, 200, devicesOf(accountState(s)));
                  });

  server.addRoute("DELETE", R"(/api/v1/private/devices/(\d+))",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    // Only the presence and type of the identifier are checked; the device is
                    // chosen by the id in the path.
                    if (!body.is_object() || !body["deviceIdentifier"].is_string()) {
                      badRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    // matches[0] is the whole path and matches[1] the first group, which the
                    // pattern limits to digits.
                    const long long id = std::stoll(req.matches[1]);
                    auto& devices = devicesOf(accountState(s));
                    for (auto it = devices.begin(); it != devices.end(); ++it) {
                      if ((*it)["id"].get<long long>() == id) {
                        // Erasing invalidates the iterator, so the handler returns here instead of
                        // going on with the loop.
                        devices.erase(it);
                        res.status = 204;
                        return;
                      }
                    }
                    // Also reached with an empty list. The status is 400, as for a malformed body;
                    // only the code tells them apart.
                    badRequest(res, "DEVICE_NOT_FOUND");
                  });

  server.addRoute("PATCH", R"(/api/v1/private/devices/(\d+)/name)",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    if (!body.is_object() || !body["deviceName"].is_string()) {
                      badRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    const long long id = std::stoll(req.matches[1]);
                    for (auto& d : devicesOf(accountState(s))) {
                      // An unknown id changes nothing and still answers 200, unlike the DELETE
                      // route above.
                      if (d["id"].get<long long>() == id) d["deviceName"] = body["deviceName"];
                    }
                    BackendServer::sendJson(res, 200, nlohmann::json::object());
                  });

  server.addRoute("POST", "/api/v1/private/auth/transfer-codes",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    // A missing osType reads as "" and is refused like any other system.
                    if (!body.is_object() || body.value("osType", "") != "WINDOWS") {
                      badRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    auto& a = accountState(s);
                    // The count starts at 0, so the codes are "tc 1&x", "tc 2&x" and so on. The
                    // space and the ampersand must be escaped by a client that puts the code into
                    // a URL query.
                    const int n = a["transferCodes"].get<int>() + 1;
                    a["transferCodes"] = n;
                    BackendServer::sendJson(res, 200,
                                            {{"transferCode", "tc " + std::to_string(n) + "&x"},
                                             {"expiresIn", 300.0},
                                             {"expiresAt", "2030-01-01T00:05:00Z"}});
                  });
});

}  // namespace
}  // namespace fake_backend
