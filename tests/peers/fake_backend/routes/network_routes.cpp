// Session endpoints: token refresh, proof-of-work solutions, a private echo and
// the event stream. Tests tune them through POST /__control/network (merged into
// the "network" state).
#include <openssl/sha.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "backend_server.h"

namespace fake_backend {
namespace {

// Plays the session side of a backend: it issues tokens, checks them, verifies proof-of-work
// nonces and keeps an event stream open. All routes but the public echo work on one JSON state
// guarded by the server mutex, which is released before a sleep or a stream write. A refresh
// replaces the access token in that state, and the private echo and the event stream accept just
// the current one. Stream callbacks run after their handler has returned and read the state again
// on each tick, so a test can steer an open stream.
std::string base64Url(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  int val = 0;
  // Holds the number of waiting bits minus 6, so zero or more means that a full 6-bit group is
  // ready.
  int bits = -6;
  for (unsigned char c : in) {
    val = (val << 8) + c;
    bits += 8;
    while (bits >= 0) {
      out.push_back(t[(val >> bits) & 0x3F]);
      bits -= 6;
    }
  }
  // Fills up the last incomplete group with zero bits; no "=" padding is added. The single byte
  // "{" (0x7B) gives "e" in the loop and "w" here.
  if (bits > -6) out.push_back(t[((val << 8) >> (bits + 8)) & 0x3F]);
  return out;
}

// Builds a token in JWT form with a fixed text in place of a signature. The running number in the
// payload keeps two tokens apart even when they are issued within the same second and share an
// expiry.
std::string makeJwt(long long exp, int n) {
  const std::string payload = nlohmann::json{{"exp", exp}, {"n", n}}.dump();
  return base64Url(R"({"alg":"none"})") + "." + base64Url(payload) + ".sig";
}

std::string sha256Hex(const std::string& s) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(s.data()), s.size(), d);
  // Two hex digits per byte plus the terminating zero.
  char out[2 * SHA256_DIGEST_LENGTH + 1];
  // Each call writes two digits and a zero, hence the size 3; the next call overwrites that zero,
  // and the last one ends the string.
  for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) std::snprintf(out + 2 * i, 3, "%02x", d[i]);
  return out;
}

// Creates the state with a usable token pair on first use. Call it with the server mutex held, and
// keep it held while the reference is in use. Keys outside these defaults are optional, so readers
// need a fallback or a type check for them.
nlohmann::json& net(BackendServer& s) {
  auto& n = s.data()["network"];
  if (!n.is_object()) {
    n = {{"refreshToken", "refresh-0"}, {"accessToken", "access-0"}, {"accessTtl", 3600}, {"issued", 0}};
  }
  return n;
}

std::string cookieToken(const httplib::Request& req) {
  const auto cookie = req.get_header_value("Cookie");
  const auto at = cookie.find("refresh_token=");
  if (at == std::string::npos) return {};
  // 14 is the length of "refresh_token=".
  auto v = cookie.substr(at + 14);
  // Without a ";" the search returns npos, and substr then takes the rest of the header.
  // "refresh_token=refresh-0; b=2" gives "refresh-0".
  return v.substr(0, v.find(';'));
}

const RouteRegistrar registrar([](BackendServer& server) {
  server.addRoute("POST", "/__control/network",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    // With exceptions switched off, malformed JSON gives a discarded value. It is
                    // not an object, so the state stays as it is.
                    auto j = nlohmann::json::parse(req.body, nullptr, false);
                    std::lock_guard lock(s.mutex());
                    if (j.is_object()) net(s).update(j);
                    res.set_content(net(s).dump(), "application/json");
                  });

  // Token refresh: the refresh-token cookie must match; answers the new pair in headers.
  server.addRoute(
      "PATCH", "/api/v1/public/auth/sessions",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        int delay = 0;
        {
          // Reads the delay under a short lock and sleeps without it, so other requests go on
          // during a slow refresh.
          std::lock_guard lock(s.mutex());
          delay = net(s).value("refreshDelayMs", 0);
        }
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        std::lock_guard lock(s.mutex());
        auto& n = net(s);
        // Compared after the delay. If two refreshes wait with the same cookie and rotation is on,
        // the first to get the lock changes the token and the second is answered with 498.
        if (cookieToken(req) != n["refreshToken"].get<std::string>()) {
          BackendServer::sendJson(
              res, 498, {{"errorCode", "INVALID_REFRESH_TOKEN"}, {"message", "refresh token expired"}});
          return;
        }
        // From the default state, the first refresh gives number 1, an access token carrying it,
        // and "refresh-1".
        const int issued = n["issued"].get<int>() + 1;
        n["issued"] = issued;
        // The expiry is in Unix seconds, so accessTtl counts seconds from now; a negative value
        // yields a token that has already expired.
        const std::string access =
            makeJwt(static_cast<long long>(std::time(nullptr)) + n["accessTtl"].get<int>(), issued);
        n["accessToken"] = access;
        // Rotation is on unless the state says otherwise. With it off, the same refresh token
        // stays valid, and the cookie below sends it again.
        if (n.value("rotateRefresh", true)) n["refreshToken"] = "refresh-" + std::to_string(issued);
        res.set_header("Authorization", "Bearer " + access);
        res.set_header("Set-Cookie",
                       "refresh_token=" + n["refreshToken"].get<std::string>() + "; Path=/; HttpOnly");
        BackendServer::sendJson(res, 200, nlohmann::json::object());
      });

  // A private endpoint that accepts only the latest access token.
  server.addRoute(
      "GET", "/api/v1/private/echo",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        std::lock_guard lock(s.mutex());
        // Compares the whole header text and does not read the expiry, so a test can make a token
        // invalid by posting another "accessToken".
        if (req.get_header_value("Authorization") != "Bearer " + net(s)["accessToken"].get<std::string>()) {
          BackendServer::sendJson(res, 401,
                                  {{"errorCode", "INVALID_ACCESS_TOKEN"}, {"message", "unauthorized"}});
          return;
        }
        BackendServer::sendJson(res, 200, {{"ok", true}});
      });
  server.addRoute("GET", "/api/v1/public/echo",
                  [](const httplib::Request&, httplib::Response& res, BackendServer&) {
                    BackendServer::sendJson(res, 200, {{"ok", true}});
                  });

  // Solutions are checked against the challenge set in the state, when one is set.
  server.addRoute("POST", "/api/v1/public/challenges/solutions",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = nlohmann::json::parse(req.body, nullptr, false);
                    std::lock_guard lock(s.mutex());
                    auto& n = net(s);
                    if (!body.is_object() || !body.contains("nonce") || !body["nonce"].is_string()) {
                      BackendServer::sendJson(
                          res, 400, {{"errorCode", "POW_INVALID_NONCE"}, {"message", "nonce required"}});
                      return;
                    }
                    if (n.contains("challenge")) {
                      const std::string hash =
                          sha256Hex(n["challenge"].get<std::string>() + body["nonce"].get<std::string>());
                      // Four bits of difficulty make one leading hex zero: 20 asks for "00000".
                      // The division rounds down, so 18 asks for four zeros, and below 4 any nonce
                      // passes.
                      const std::string prefix(static_cast<size_t>(n.value("difficulty", 0) / 4), '0');
                      // Searching backwards from position 0 can match only at the start, which
                      // makes this a prefix test.
                      if (hash.rfind(prefix, 0) != 0) {
                        BackendServer::sendJson(
                            res, 400, {{"errorCode", "POW_DIFFICULTY_NOT_MET"}, {"message", "bad nonce"}});
                        return;
                      }
                    }
                    // Records accepted solutions, which a test can read from the control route's
                    // answer. The first push turns the missing entry into an array.
                    n["solutions"].push_back(body);
                    BackendServer::sendJson(res, 200, nlohmann::json::object());
                  });

  // The event stream. Each connection takes the next entry of "sseScripts", else
  // "sse": {"lines": [...] sent at once, "pingEveryMs": n, "closeAfterMs": n
  // (clean end), "dropAfterMs": n (connection cut)}. Lines posted to "ssePush"
  // go out on the next tick of the newest stream; "sseEnd": "close" or "drop"
  // ends it on that tick, cleanly or by a cut. Older streams the client has
  // left stay on the server until a write fails: they must not take the lines
  // or the end meant for the stream in use.
  server.addRoute(
      "GET", "/api/v1/private/events",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        nlohmann::json sse;
        int stream = 0;
        {
          std::lock_guard lock(s.mutex());
          auto& n = net(s);
          // Counts attempts, including those refused just below, whereas "sseStreams" counts
          // accepted streams.
          n["sseConnections"] = n.value("sseConnections", 0) + 1;
          if (req.get_header_value("Authorization") != "Bearer " + n["accessToken"].get<std::string>()) {
            BackendServer::sendJson(res, 401,
                                    {{"errorCode", "INVALID_ACCESS_TOKEN"}, {"message", "unauthorized"}});
            return;
          }
          // A missing key becomes null here, which is_array then rejects, so the stream falls back
          // to "sse".
          auto& scripts = n["sseScripts"];
          if (scripts.is_array() && !scripts.empty()) {
            sse = scripts[0];
            scripts.erase(scripts.begin());
          } else {
            sse = n.value("sse", nlohmann::json::object());
          }
          // Numbers the streams from 1; the callback later compares its own number with the stored
          // one to see whether it is still the newest.
          stream = n.value("sseStreams", 0) + 1;
          n["sseStreams"] = stream;
        }
        res.set_header("Cache-Control", "no-cache");
        const auto started = std::chrono::steady_clock::now();
        // The script is captured by value because the callback outlives this handler. The server
        // is captured by reference and must outlive the stream. The lambda is mutable since it
        // remembers whether the first lines went out and when the last ping did.
        res.set_chunked_content_provider(
            "text/event-stream", [&s, sse, stream, started, sent = false, lastPing = started](
                                     size_t, httplib::DataSink& sink) mutable {
              if (!sent) {
                sent = true;
                std::string out;
                for (const auto& l : sse.value("lines", nlohmann::json::array()))
                  out += l.get<std::string>() + "\n";
                // A line starting with a colon is a comment in the event stream format, so the
                // client receives data at once without seeing an event.
                if (out.empty()) out = ": connected\n";
                return sink.write(out.data(), out.size());
              }
              // Sets the length of a tick: pushes, ends and timeouts are noticed about 20 ms
              // apart.
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
              const auto now = std::chrono::steady_clock::now();
              const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
              const int close = sse.value("closeAfterMs", 0);
              const int drop = sse.value("dropAfterMs", 0);
              // Tested before the drop, so if both times have passed the stream ends cleanly.
              if (close > 0 && age >= close) {
                sink.done();
                return true;
              }
              if (drop > 0 && age >= drop) return false;
              std::string out;
              {
                std::lock_guard lock(s.mutex());
                const bool newest = net(s).value("sseStreams", 0) == stream;
                const std::string end = newest ? net(s).value("sseEnd", "") : "";
                // Removed once read, so one request ends one stream and a later connection is not
                // closed by it.
                if (newest) net(s).erase("sseEnd");
                // The end is handled before the pushed lines. Lines waiting on the same tick are
                // not sent here; they stay queued for the next stream.
                if (end == "close") {
                  sink.done();
                  return true;
                }
                if (end == "drop") return false;
                auto& push = net(s)["ssePush"];
                if (newest && push.is_array()) {
                  for (const auto& l : push) out += l.get<std::string>() + "\n";
                  // Emptied under the same lock that guarded the reading, so a line posted
                  // meanwhile is neither lost nor sent twice.
                  push = nlohmann::json::array();
                }
              }
              const int ping = sse.value("pingEveryMs", 0);
              // The first ping is due one full interval after the start, because lastPing begins
              // at that time.
              if (ping > 0 && now - lastPing >= std::chrono::milliseconds(ping)) {
                lastPing = now;
                out += ": ping\n";
              }
              // Writes after the lock is released, so a slow client does not hold up the other
              // routes. A failed write ends the stream.
              if (!out.empty() && !sink.write(out.data(), out.size())) return false;
              return sink.is_writable();
            });
      });
});

}  // namespace
}  // namespace fake_backend
