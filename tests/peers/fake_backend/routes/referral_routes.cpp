// Referral records, totals and the short invitation link. State under
// data()["referrals"], set through POST /__control/referrals:
//   {"count": N seeded records, "avatars": [paths cycled over the records,
//    null for none], "totalCount", "totalMonths", "failPage": a page number
//    answered with 500, "failStats": bool, "failDubLink": bool,
//    "dubLink": text, "delayMs": wait before every answer, "months": reward
//    months cycled over the records, "emails": addresses cycled likewise}.
// Record i (from 1) is friend<i>@example.com with referredId 1000 + i and
// i % 3 reward months unless "emails" or "months" say otherwise.
#include <chrono>
#include <thread>

#include "account_state.h"

namespace fake_backend {
namespace {

// Sets the defaults once and then returns the stored object by reference; callers hold the mutex
// while they use it. "months", "emails" and "failPage" have no default, so their readers check for
// them. The totals are plain settings and not sums over the records: raising "count" leaves
// totalCount and totalMonths alone.
nlohmann::json& referralState(BackendServer& s) {
  auto& r = s.data()["referrals"];
  if (!r.is_object()) {
    r = {{"count", 3},
         {"avatars", nlohmann::json::array({"https://cdn.example.com/a.png", nullptr})},
         {"totalCount", 3},
         {"totalMonths", 4},
         {"failStats", false},
         {"failDubLink", false},
         {"dubLink", "https://zorva.link/REF42"},
         {"delayMs", 0}};
  }
  return r;
}

// Computes the record from its index, starting at 1, and then lets the optional lists override
// single fields. Nothing is stored per record.
nlohmann::json record(const nlohmann::json& state, int i) {
  nlohmann::json r = {{"createdAt", "2025-01-01T00:00:00Z"},
                      {"referredEmail", "friend" + std::to_string(i) + "@example.com"},
                      {"referredId", 1000 + i},
                      {"referrerId", 42},
                      {"totalRewardMonths", i % 3}};
  // Returns the list entry for record i, or null when the key is missing, is no array or is empty,
  // in which case the computed value stays. With "months": [1, 6], record 3 takes index (3 - 1) %
  // 2 = 0 and gets 1. The pointer leads into the state, so it holds only while the caller keeps
  // the lock.
  const auto cycled = [&](const char* key) -> const nlohmann::json* {
    const auto it = state.find(key);
    if (it == state.end() || !it->is_array() || it->empty()) return nullptr;
    return &(*it)[static_cast<std::size_t>(i - 1) % it->size()];
  };
  if (const auto* m = cycled("months")) r["totalRewardMonths"] = *m;
  if (const auto* e = cycled("emails")) r["referredEmail"] = *e;
  const auto& avatars = state["avatars"];
  if (avatars.is_array() && !avatars.empty()) {
    const auto& a = avatars[static_cast<std::size_t>(i - 1) % avatars.size()];
    // A null entry leaves avatarPath out of the record altogether. With the default list, records
    // 1 and 3 have a picture and record 2 has none.
    if (!a.is_null()) r["avatarPath"] = a;
  }
  return r;
}

void serverError(httplib::Response& res) {
  BackendServer::sendJson(res, 500,
                          {{"errorCode", "INTERNAL_SERVER_ERROR"}, {"message", "scripted failure"}});
}

// Reads the delay under the lock, then waits without it.
void delay(BackendServer& s) {
  int ms = 0;
  {
    std::lock_guard lock(s.mutex());
    ms = referralState(s).value("delayMs", 0);
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A missing parameter gives the fallback; text that does not parse, or a number beyond int, gives
// -1, which the caller's range check answers with 400.
int intParam(const httplib::Request& req, const char* key, int fallback) {
  if (!req.has_param(key)) return fallback;
  try {
    return std::stoi(req.get_param_value(key));
  } catch (...) {
    return -1;
  }
}

// In the client routes the delay comes first, because it locks the mutex itself, and authorization
// comes before scripted failures.
const RouteRegistrar kReferrals([](BackendServer& server) {
  server.addRoute("POST", "/__control/referrals",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto j = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    // Replaces whole top-level values: a new "avatars" list takes the place of the
                    // old one and is not appended to it. A body that is not an object changes
                    // nothing and just reads the state back.
                    if (j.is_object()) referralState(s).update(j);
                    res.set_content(referralState(s).dump(), "application/json");
                  });

  server.addRoute("GET", "/api/v1/private/referrals/rewards",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    delay(s);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    const auto& state = referralState(s);
                    const int page = intParam(req, "page", 1);
                    const int size = intParam(req, "size", 20);
                    if (page < 1 || size < 1) {
                      BackendServer::sendJson(res, 400, {{"errorCode", "ILLEGAL_ARGUMENT"}});
                      return;
                    }
                    // Fails one page while the others still answer, so a client can load page 1
                    // and then meet the error on page 2. The key has to be looked for first,
                    // because state is const and has no default for it. A null "failPage" equals
                    // no page number and so switches this off.
                    if (state.contains("failPage") && state["failPage"] == page) {
                      serverError(res);
                      return;
                    }
                    const int total = state.value("count", 0);
                    nlohmann::json content = nlohmann::json::array();
                    // Covers the asked slice, cut at the total: page 2 with size 2 out of 3
                    // records gives just record 3. Past the end the loop does not run and the page
                    // is empty.
                    for (int i = (page - 1) * size + 1; i <= std::min(total, page * size); ++i)
                      content.push_back(record(state, i));
                    BackendServer::sendJson(res, 200, BackendServer::pageAnswer(std::move(content), page, size, total));
                  });

  server.addRoute("GET", "/api/v1/private/referrals/stats",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    delay(s);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    const auto& state = referralState(s);
                    if (state.value("failStats", false)) {
                      serverError(res);
                      return;
                    }
                    // Passes both totals on as they were set, whatever the seeded records add up
                    // to, so a test can choose them freely.
                    BackendServer::sendJson(
                        res, 200,
                        {{"totalCount", state["totalCount"]}, {"totalMonths", state["totalMonths"]}});
                  });

  server.addRoute("POST", "/api/v1/private/users/me/dub-link",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    delay(s);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    const auto& state = referralState(s);
                    if (state.value("failDubLink", false)) {
                      serverError(res);
                      return;
                    }
                    // The link is the stored text and does not change from call to call unless a
                    // control call replaces it.
                    BackendServer::sendJson(res, 200, {{"dubLink", state["dubLink"]}});
                  });
});

}  // namespace
}  // namespace fake_backend
