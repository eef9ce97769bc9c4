// Server notifications: the paged list, mark-all and mark-one. State under
// data()["notifications"], set through POST /__control/notifications (merged):
//   {"count": N seeded notifications, "unknownType": the first record carries
//    a type the client does not know, "failGet" / "failPatch": an HTTP status
//    for every list / mark answer, "emptyPatchBody": mark-one answers 200
//    without a body, "delayMs": wait before every answer, "push": N
//    {"event":"NOTIFICATION"} lines for the open event stream, "answerSize":
//    every page holds this many records whatever size was asked (0: as asked),
//    "textLength": every content text is this many letters without a blank}.
// Record i (from 1, newest first) has id i, created i minutes before
// 2025-06-01T12:00Z; types cycle through "types"; ticket types carry
// ticketId 40 + i. Every record starts unread. The answer is the current
// state, plus "readIds" of the notifications marked so far.
#include <chrono>
#include <thread>

#include "account_state.h"

namespace fake_backend {
namespace {

// Fills in the defaults on first use and afterwards hands back the stored object, so a control
// call made earlier keeps its settings. The result is a reference into the shared data, so the
// caller holds s.mutex() for as long as it uses it. "answerSize" and "textLength" have no default
// here; their readers supply 0 through value().
nlohmann::json& notificationState(BackendServer& s) {
  auto& n = s.data()["notifications"];
  if (!n.is_object()) {
    n = {{"count", 3},
         {"types", {"ANNOUNCEMENT", "PAYMENT_SUCCESS", "TICKET_REPLIED", "REFERRAL_REWARD_RECEIVED"}},
         {"unknownType", false},
         {"failGet", 0},
         {"failPatch", 0},
         {"emptyPatchBody", false},
         {"delayMs", 0},
         {"readIds", nlohmann::json::array()},
         {"allRead", false}};
  }
  return n;
}

// Gives record i its own time: 3 yields 2025-06-01T11:57:00Z and 90 yields 2025-06-01T10:30:00Z.
// The base is a constant and not the clock, so answers are the same on each run.
std::string minutesBeforeNoon(int minutes) {
  // 2025-06-01T12:00:00Z minus the minutes, as ISO-8601 text.
  std::time_t t = 1748779200 - static_cast<std::time_t>(minutes) * 60;
  std::tm tm{};
  // Breaks the time down as UTC, which the literal Z in the format promises, and writes into the
  // local tm instead of a buffer shared between threads.
  gmtime_r(&t, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return out;
}

// A record is read through either of two marks: the allRead flag, which covers ids added later by
// a higher count too, or an entry in readIds. The state is const here, so readIds must already
// exist; the defaults provide it.
bool isRead(const nlohmann::json& state, int id) {
  if (state.value("allRead", false)) return true;
  for (const auto& r : state["readIds"])
    if (r == id) return true;
  return false;
}

// Builds the record from its index alone; nothing is stored per record, so the same i and state
// give the same answer in the list and in mark-one. i starts at 1.
nlohmann::json notificationRecord(const nlohmann::json& state, int i) {
  const auto& types = state["types"];
  // The index wraps around the list: with the four default types, record 5 takes (5 - 1) % 4 = 0,
  // ANNOUNCEMENT again. The empty check also keeps the modulo from dividing by zero.
  std::string type = types.empty() ? "OTHER" : types[static_cast<std::size_t>(i - 1) % types.size()];
  if (i == 1 && state.value("unknownType", false)) type = "SOMETHING_NEW";
  const std::string n = std::to_string(i);
  nlohmann::json content = {{"zhHans", "通知 " + n},
                            {"en", "Notice " + n},
                            {"zhHant", "通知 " + n + "（繁）"},
                            {"ru", "Уведомление " + n}};
  // Replaces the text in all four languages, so the long unbroken word shows up whichever language
  // the client picks.
  if (const int length = state.value("textLength", 0); length > 0) {
    for (auto& text : content) text = std::string(static_cast<std::size_t>(length), 'x');
  }
  nlohmann::json r = {{"content", std::move(content)},
                      {"createdAt", minutesBeforeNoon(i)},
                      {"id", i},
                      {"isRead", isRead(state, i)},
                      {"notificationType", type},
                      {"priority", "NORMAL"},
                      {"readAt", nullptr},
                      {"updatedAt", minutesBeforeNoon(i)},
                      {"userId", 42}};
  // Tested after the unknown type was put in, so a first record turned into SOMETHING_NEW carries
  // no ticketId. With the defaults, record 3 is TICKET_REPLIED and points to ticket 43.
  if (type == "TICKET_REPLIED" || type == "TICKET_CLOSED") r["ticketId"] = 40 + i;
  return r;
}

void scriptedFailure(httplib::Response& res, int status) {
  BackendServer::sendJson(res, status,
                          {{"errorCode", "INTERNAL_SERVER_ERROR"}, {"message", "scripted failure"}});
}

// Takes the mutex itself to read the delay and gives it up before sleeping, so other requests and
// control calls go on meanwhile. Handlers therefore call it before they take the lock. Zero or
// less means no wait.
void notificationDelay(BackendServer& s) {
  int ms = 0;
  {
    std::lock_guard lock(s.mutex());
    ms = notificationState(s).value("delayMs", 0);
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Uses the fallback when the parameter is missing, and -1 when it is empty, not a number or too
// large for int. The list route turns that -1 into a 400 with its "below 1" check.
int notificationParam(const httplib::Request& req, const char* key, int fallback) {
  if (!req.has_param(key)) return fallback;
  try {
    return std::stoi(req.get_param_value(key));
  } catch (...) {
    return -1;
  }
}

// The event stream's pending lines; nothing while no stream was ever opened.
void pushNotificationEvents(BackendServer& s, int count) {
  // Works on shared data, so the caller holds the mutex.
  auto& network = s.data()["network"];
  if (!network.is_object() || count <= 0) return;
  auto& push = network["ssePush"];
  // Starts the queue when it is missing; lines already waiting stay ahead of the new ones.
  if (!push.is_array()) push = nlohmann::json::array();
  for (int i = 0; i < count; ++i) push.push_back("data: {\"event\":\"NOTIFICATION\"}");
}

// The client routes share one order: wait, lock, authorization, scripted failure, then the real
// answer. A scripted status thus does not hide a failed authorization.
const RouteRegistrar kNotifications([](BackendServer& server) {
  server.addRoute("POST", "/__control/notifications",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto j = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    auto& state = notificationState(s);
                    if (j.is_object()) {
                      const int push = j.value("push", 0);
                      // "push" is an action and not a setting: it is taken out before the merge,
                      // so it neither stays in the state nor repeats with the next control call.
                      j.erase("push");
                      // The merge is shallow: a key that is sent replaces the whole old value. To
                      // make the records unread again, send both "readIds": [] and "allRead":
                      // false.
                      state.update(j);
                      pushNotificationEvents(s, push);
                    }
                    res.set_content(notificationState(s).dump(), "application/json");
                  });

  server.addRoute("GET", "/api/v1/private/notifications",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    notificationDelay(s);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    const auto& state = notificationState(s);
                    if (const int status = state.value("failGet", 0); status > 0) {
                      scriptedFailure(res, status);
                      return;
                    }
                    const int page = notificationParam(req, "page", 1);
                    const int size = notificationParam(req, "size", 20);
                    if (page < 1 || size < 1) {
                      BackendServer::sendJson(res, 400, {{"errorCode", "ILLEGAL_ARGUMENT"}});
                      return;
                    }
                    const int total = state.value("count", 0);
                    nlohmann::json content = nlohmann::json::array();
                    int unread = 0;
                    // Counts over the whole set and not just the page: with 3 records and readIds
                    // [2], unreadCount is 2 on whichever page is asked.
                    for (int i = 1; i <= total; ++i) unread += isRead(state, i) ? 0 : 1;
                    const int answered =
                        state.value("answerSize", 0) > 0 ? state.value("answerSize", 0) : size;
                    // The start follows the size asked, and only the end follows answerSize: page
                    // 2 with size 20 and answerSize 5 gives records 21 to 25. A page past the end
                    // yields an empty list with status 200.
                    for (int i = (page - 1) * size + 1; i <= std::min(total, (page - 1) * size + answered);
                         ++i)
                      content.push_back(notificationRecord(state, i));
                    nlohmann::json answer = BackendServer::pageAnswer(std::move(content), page, size, total);
                    answer["unreadCount"] = unread;
                    BackendServer::sendJson(res, 200, answer);
                  });

  server.addRoute("PATCH", "/api/v1/private/notifications",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    notificationDelay(s);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& state = notificationState(s);
                    if (const int status = state.value("failPatch", 0); status > 0) {
                      scriptedFailure(res, status);
                      return;
                    }
                    // One flag instead of listing the ids; readIds stays as it was. "updated"
                    // reports the full count, including records that had been read before.
                    state["allRead"] = true;
                    BackendServer::sendJson(res, 200, {{"updated", state.value("count", 0)}});
                  });

  server.addRoute("PATCH", R"(/api/v1/private/notifications/(\d+))",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    notificationDelay(s);
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& state = notificationState(s);
                    if (const int status = state.value("failPatch", 0); status > 0) {
                      scriptedFailure(res, status);
                      return;
                    }
                    int id = 0;
                    try {
                      id = std::stoi(req.matches[1].str());
                    } catch (...) {
                      // The route pattern admits digit strings too long for int; those become 0
                      // and end in the 404 below.
                      id = 0;
                    }
                    if (id < 1 || id > state.value("count", 0)) {
                      BackendServer::sendJson(
                          res, 404, {{"errorCode", "NOT_FOUND"}, {"message", "no such notification"}});
                      return;
                    }
                    // Keeps readIds free of duplicates when a record is marked twice. After
                    // mark-all nothing is added, since isRead is already true.
                    if (!isRead(state, id)) state["readIds"].push_back(id);
                    // Comes after the marking, so the record counts as read although the client
                    // gets no body.
                    if (state.value("emptyPatchBody", false)) {
                      res.status = 200;
                      return;
                    }
                    BackendServer::sendJson(res, 200, notificationRecord(state, id));
                  });
});

}  // namespace
}  // namespace fake_backend
