// Daily check-in, draws, draw balance and check-in days. State under
// data()["luckyWheel"], set through POST /__control/lucky-wheel:
//   {"today": "YYYY-MM-DD" (the user's local date), "checkIns": [dates],
//    "streak", "maxStreak", "coins", "temp", "balance", "watch",
//    "beatPercent", "checkInCoins", "prizes": [rewards, the first taken per
//    draw, the last one kept], "badGiftType": bool (rewards go out with an
//    unknown gift type), "nextRecoveryAt", "coinMembershipBalanceChangeId",
//    "lotteryDelayMs": a draw answers after this long, "lotteryHold": while
//    true a draw waits (at most 30 s) before it answers}.
// Every call needs "tzid": in the body (POST) or the query (GET).
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>

#include "account_state.h"

namespace fake_backend {
namespace {

// Plays the server side of a daily check-in and prize draw against one JSON object that tests can
// seed. The object gets its defaults on first use, and handlers change it in place through the
// returned reference, so the server mutex must be held while that reference is in use. A check-in
// adds coins and one temporary draw; a draw spends a chance and takes the next prize. Check-ins,
// draws and the balance query answer with the same summary, built after the state has changed, so
// its totals include the action just taken.
nlohmann::json& wheelState(BackendServer& s) {
  auto& w = s.data()["luckyWheel"];
  if (!w.is_object()) {
    w = {{"today", "2025-03-10"},
         {"checkIns", nlohmann::json::array()},
         {"streak", 0},
         {"maxStreak", 0},
         {"coins", 0},
         {"temp", 0},
         {"balance", 0},
         {"watch", 3},
         {"beatPercent", "85%"},
         {"checkInCoins", 5},
         {"prizes", nlohmann::json::array({{{"giftType", "COIN"}, {"coinAmount", 4}}})},
         {"badGiftType", false},
         {"nextRecoveryAt", nullptr},
         {"coinMembershipBalanceChangeId", nullptr}};
  }
  return w;
}

// Takes the rewards by value, so the unknown gift type goes into the answer alone. The stored
// prizes and the coin credit in the draw route still work with the real type.
nlohmann::json outgoing(const nlohmann::json& w, nlohmann::json rewards) {
  if (w.value("badGiftType", false))
    for (auto& r : rewards) r["giftType"] = "MYSTERY_BOX";
  return rewards;
}

nlohmann::json summary(const nlohmann::json& w, const std::string& tzid, bool performed,
                       nlohmann::json rewards) {
  // The state is const here, so [] cannot add a missing key: these keys must exist. The defaults
  // in wheelState supply them, and the control route's merge adds or overwrites keys without
  // removing others.
  nlohmann::json j = {{"beatPercent", w["beatPercent"]},
                      {"checkinPerformed", performed},
                      {"currentConsecutiveDays", w["streak"]},
                      {"deviceId", 500},
                      {"latestCoinBalance", w["coins"]},
                      {"localDate", w["today"].get<std::string>() + "T00:00:00"},
                      {"lotteryRewards", outgoing(w, std::move(rewards))},
                      {"maxConsecutiveDays", w["maxStreak"]},
                      {"tempLotteryBalance", w["temp"]},
                      {"tzid", tzid},
                      {"userId", 42},
                      {"balance", w["balance"]},
                      {"availableWatchOpportunities", w["watch"]}};
  // A null means "not set": the key is then left out of the answer instead of being sent as null.
  if (!w["nextRecoveryAt"].is_null()) j["nextRecoveryAt"] = w["nextRecoveryAt"];
  if (!w["coinMembershipBalanceChangeId"].is_null())
    j["coinMembershipBalanceChangeId"] = w["coinMembershipBalanceChangeId"];
  return j;
}

// The zone of a POST body, or empty when it is missing.
std::string bodyZone(const httplib::Request& req) {
  auto body = bodyOf(req);
  // On a non-const object, [] inserts a null for a missing key, so an absent "tzid" fails the
  // string test like one of the wrong type.
  if (!body.is_object() || !body["tzid"].is_string()) return {};
  return body["tzid"];
}

void missingZone(httplib::Response& res) {
  BackendServer::sendJson(res, 400, {{"errorCode", "ILLEGAL_ARGUMENT"}, {"message", "tzid required"}});
}

// Scans the whole list, so seeded dates may stand in any order.
bool contains(const nlohmann::json& list, const std::string& day) {
  return std::find(list.begin(), list.end(), day) != list.end();
}

// "YYYY-MM-DD" of the day before, by the civil calendar.
std::string dayBefore(const std::string& day) {
  // Cuts the parts at fixed positions, so month and day need their leading zeros.
  int y = std::stoi(day.substr(0, 4)), m = std::stoi(day.substr(5, 2)), d = std::stoi(day.substr(8, 2));
  static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Steps back a day, borrowing from month and year when needed: "2025-01-01" becomes month 12 of
  // 2024 and day 31, giving "2024-12-31".
  if (--d == 0) {
    if (--m == 0) {
      m = 12;
      --y;
    }
    // The month has already been moved back here, so the leap test applies to the month being
    // entered: "2024-03-01" gives 28 + 1, thus "2024-02-29".
    d = lengths[m - 1] + ((m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) ? 1 : 0);
  }
  // Ten characters for the date plus the terminating zero.
  char out[11];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
  return out;
}

const RouteRegistrar kLuckyWheel([](BackendServer& server) {
  server.addRoute("POST", "/__control/lucky-wheel",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto j = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    // The merge is shallow: a posted "checkIns" or "prizes" replaces the whole
                    // list. A body that is not an object changes nothing, so such a call simply
                    // reads the state.
                    if (j.is_object()) wheelState(s).update(j);
                    res.set_content(wheelState(s).dump(), "application/json");
                  });

  // One check-in per local date: the first of the day extends or restarts the streak.
  server.addRoute(
      "POST", "/api/v1/private/checkins",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        const std::string zone = bodyZone(req);
        std::lock_guard lock(s.mutex());
        // Authorization comes before the zone check, so an unauthorized call without a zone is not
        // answered as a missing zone.
        if (!requireAuthorized(req, res, s)) return;
        if (zone.empty()) return missingZone(res);
        auto& w = wheelState(s);
        const std::string today = w["today"];
        // A repeated check-in on the same date still answers 200, but with checkinPerformed false,
        // no rewards and the state untouched.
        if (contains(w["checkIns"], today)) {
          BackendServer::sendJson(res, 200, summary(w, zone, false, nlohmann::json::array()));
          return;
        }
        const bool continues = contains(w["checkIns"], dayBefore(today));
        w["checkIns"].push_back(today);
        // The streak grows from the stored number and is not recounted from the dates. With streak
        // 4 and yesterday in the list it becomes 5; without yesterday it becomes 1. A test that
        // seeds past dates should seed "streak" too.
        w["streak"] = continues ? w["streak"].get<int>() + 1 : 1;
        // Must follow the streak update, so that a new record counts on the day it is reached.
        w["maxStreak"] = std::max(w["maxStreak"].get<int>(), w["streak"].get<int>());
        // Read once, so the amount credited and the amount shown in the reward are the same.
        const int coins = w["checkInCoins"];
        w["coins"] = w["coins"].get<int>() + coins;
        w["temp"] = w["temp"].get<int>() + 1;
        BackendServer::sendJson(
            res, 200,
            summary(w, zone, true, nlohmann::json::array({{{"giftType", "COIN"}, {"coinAmount", coins}}})));
      });

  server.addRoute(
      "POST", "/api/v1/private/lotteries",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        const std::string zone = bodyZone(req);
        int delayMs = 0;
        {
          // The lock covers just this read. Sleeping with it held would block the other handlers,
          // including the control call that changes these switches.
          std::lock_guard lock(s.mutex());
          delayMs = wheelState(s).value("lotteryDelayMs", 0);
        }
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // The 30 seconds start after the delay, so a held draw can take lotteryDelayMs plus about
        // 30 seconds.
        const auto holdEnds = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
          {
            std::lock_guard lock(s.mutex());
            if (!wheelState(s).value("lotteryHold", false)) break;
          }
          // When the time is up the draw goes ahead as usual; it does not fail.
          if (std::chrono::steady_clock::now() > holdEnds) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Taken again after the wait, so authorization, chances and prizes are judged as they
        // stand now, including changes posted while the draw was held.
        std::lock_guard lock(s.mutex());
        if (!requireAuthorized(req, res, s)) return;
        if (zone.empty()) return missingZone(res);
        auto& w = wheelState(s);
        if (w["temp"].get<int>() + w["balance"].get<int>() < 1) {
          BackendServer::sendJson(res, 400,
                                  {{"errorCode", "LOTTERY_CHANCE_NOT_ENOUGH"}, {"message", "no chances"}});
          return;
        }
        // Temporary draws are spent before the lasting balance: temp 1 and balance 2 become 0 and
        // 2, then 0 and 1.
        if (w["temp"].get<int>() > 0) {
          w["temp"] = w["temp"].get<int>() - 1;
        } else {
          w["balance"] = w["balance"].get<int>() - 1;
        }
        auto& prizes = w["prizes"];
        // Copies the prize, because the erase below destroys the element it came from. An empty
        // list yields a one-coin prize.
        nlohmann::json prize =
            prizes.empty() ? nlohmann::json{{"giftType", "COIN"}, {"coinAmount", 1}} : prizes.front();
        // With prizes A and B, the draws give A, B, B and so on.
        if (prizes.size() > 1) prizes.erase(prizes.begin());
        // Only coin prizes with a numeric amount change the balance; other prizes are just
        // reported.
        if (prize["giftType"] == "COIN" && prize["coinAmount"].is_number())
          w["coins"] = w["coins"].get<int>() + prize["coinAmount"].get<int>();
        BackendServer::sendJson(res, 200, summary(w, zone, false, nlohmann::json::array({prize})));
      });

  server.addRoute("GET", "/api/v1/private/users/me/lottery-balance",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    if (!req.has_param("tzid")) return missingZone(res);
                    // Shares the check-in answer's shape, with no check-in performed and no
                    // rewards.
                    BackendServer::sendJson(
                        res, 200,
                        summary(wheelState(s), req.get_param_value("tzid"), false, nlohmann::json::array()));
                  });

  // The most recent days first, one page.
  server.addRoute("GET", "/api/v1/private/users/me/checkins",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    if (!req.has_param("tzid")) return missingZone(res);
                    const int page = req.has_param("page") ? std::stoi(req.get_param_value("page")) : 1;
                    const int size = req.has_param("size") ? std::stoi(req.get_param_value("size")) : 20;
                    // Works on a copy, so sorting leaves the stored order alone.
                    std::vector<std::string> days = wheelState(s)["checkIns"].get<std::vector<std::string>>();
                    // Sorting through reverse iterators puts the largest first, and for
                    // "YYYY-MM-DD" text that is the latest date.
                    std::sort(days.rbegin(), days.rend());
                    nlohmann::json content = nlohmann::json::array();
                    // Pages start at 1. With 45 days and size 20, page 3 covers indexes 40 to 44,
                    // and page 4 is empty.
                    for (int i = (page - 1) * size; i < std::min<int>(days.size(), page * size); ++i)
                      content.push_back(days[static_cast<std::size_t>(i)]);
                    BackendServer::sendJson(
                        res, 200,
                        BackendServer::pageAnswer(std::move(content), page, size, static_cast<int>(days.size())));
                  });
});

}  // namespace
}  // namespace fake_backend
