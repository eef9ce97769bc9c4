// E-mail sign-in and sign-up: existence check, code e-mails, code
// verification (which opens a session) and sign-out; plus the invite-code
// redemption that follows a new account's sign-in. Every code is "123456"
// unless the state's "code" says otherwise.
#include <cstdio>

#include "account_state.h"

namespace fake_backend {
namespace {

// The code doubles as the message, so the body has both fields filled.
void badRequest(httplib::Response& res, const char* code) {
  BackendServer::sendJson(res, 400, {{"errorCode", code}, {"message", code}});
}

// Compares the address exactly, including case. A state without "knownEmails" counts as knowing
// nobody. Existence check, code request and sign-up all decide by this one test.
bool knows(nlohmann::json& a, const std::string& email) {
  for (const auto& e : a.value("knownEmails", nlohmann::json::array()))
    if (e == email) return true;
  return false;
}

// Keeps one code per address; asking again overwrites the earlier one. The code is copied at this
// moment, so changing "code" in the state later does not affect codes already issued.
void issueCode(nlohmann::json& a, const std::string& email) {
  const std::string code = a.value("code", "123456");
  a["codes"][email] = code;
  std::printf("sign-in code for %s: %s\n", email.c_str(), code.c_str());
  // Pushes the line out at once; standard output is usually buffered in full when it goes to a
  // pipe, and a reader waiting there for the code would not see it.
  std::fflush(stdout);
}

// Builds the sign-in summary together with the device entry, which the caller takes out again
// under "devicesTemplate". The ids grow with the session number: session 1 gives user 1001, device
// 501 and SELF1. The user name is the part before the @, or the whole text when there is none.
// request must be a JSON object, since value() throws on other kinds.
nlohmann::json newSummary(const std::string& email, const nlohmann::json& request, bool isNew, int sessions) {
  return {{"currentDeviceStatus", "NORMAL"},
          {"isNewUser", isNew},
          {"notificationUnreadCount", 0},
          {"user",
           {{"createdAt", "2024-01-01T00:00:00Z"},
            {"emailAddress", email},
            {"hasReceivedSignupGift", isNew},
            {"id", 1000 + sessions},
            {"language", "EN"},
            {"paymentCapability", "FULL"},
            {"premiumRemainingSec", 0},
            {"premiumStatus", "NONE"},
            {"proRemainingSec", 0},
            {"proStatus", "NONE"},
            {"refundCount", 0},
            {"selfReferCode", "SELF" + std::to_string(sessions)},
            {"standardRemainingSec", 0},
            {"standardStatus", "NONE"},
            {"status", "ACTIVE_FREE"},
            {"username", email.substr(0, email.find('@'))}}},
          {"devicesTemplate",
           {{"id", 500 + sessions},
            {"deviceIdentifier", request.value("deviceIdentifier", "")},
            {"deviceType", request.value("deviceType", "DESKTOP")},
            {"deviceStatus", "NORMAL"},
            {"osType", request.value("osType", "WINDOWS")},
            {"deviceModel", request.value("deviceModel", "")},
            {"bindedAt", "2024-06-01T00:00:00Z"},
            {"lastAccessedAt", "2024-06-01T00:00:00Z"}}}};
}

// Sign-in runs in two steps: one of the two code routes stores a code for the address, depending
// on whether it is known, and the sessions route then spends that code and stores the new tokens.
const RouteRegistrar kSignUp([](BackendServer& server) {
  server.addRoute(
      "GET", "/api/v1/public/users/existence",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        if (!req.has_param("email")) {
          badRequest(res, "ILLEGAL_ARGUMENT");
          return;
        }
        std::lock_guard lock(s.mutex());
        BackendServer::sendJson(res, 200, {{"result", knows(accountState(s), req.get_param_value("email"))}});
      });

  server.addRoute("POST", "/api/v1/public/auth/sessions/requests",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    auto& a = accountState(s);
                    // The object check has to come first, because looking up a key in an array or
                    // a string throws. On an object, a missing key turns up as null and fails
                    // is_string.
                    if (!body.is_object() || !body["email"].is_string()) {
                      badRequest(res, "INVALID_EMAIL_ADDRESS");
                      return;
                    }
                    // Existing accounts only; the sign-up route below makes the opposite test, so
                    // one address is accepted by exactly one of the two at a time.
                    if (!knows(a, body["email"])) {
                      badRequest(res, "USER_NOT_FOUND");
                      return;
                    }
                    issueCode(a, body["email"]);
                    res.status = 204;
                  });

  server.addRoute("POST", "/api/v1/public/users",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto body = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    auto& a = accountState(s);
                    static const std::vector<std::string> languages = {"EN", "RU", "ZH_HANS", "ZH_HANT"};
                    if (!body.is_object() || !body["email"].is_string() || !body["language"].is_string() ||
                        std::find(languages.begin(), languages.end(), body["language"].get<std::string>()) ==
                            languages.end()) {
                      badRequest(res, "ILLEGAL_ARGUMENT");
                      return;
                    }
                    if (knows(a, body["email"])) {
                      badRequest(res, "EMAIL_ALREADY_EXISTS");
                      return;
                    }
                    // Remembers the language of the latest sign-up only. The address does not
                    // become known here but once its code is verified, so a sign-up can be
                    // requested again before that and simply gets its code renewed.
                    a["signupLanguage"] = body["language"];
                    issueCode(a, body["email"]);
                    res.status = 204;
                  });

  // The verified code opens a session: tokens in the headers, the summary in the body.
  server.addRoute(
      "POST", "/api/v1/public/auth/sessions",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        auto body = bodyOf(req);
        std::lock_guard lock(s.mutex());
        auto& a = accountState(s);
        if (!body.is_object() || !body["email"].is_string() || !body["verificationCode"].is_string()) {
          badRequest(res, "ILLEGAL_ARGUMENT");
          return;
        }
        const std::string email = body["email"];
        if (!a["codes"].is_object() || nlohmann::json(a["codes"].value(email, "")) != body["verificationCode"]) {
          badRequest(res, "INVALID_VERIFICATION_CODE");
          return;
        }
        // A code works once: the same "123456" is refused afterwards until another is issued for
        // the address.
        a["codes"].erase(email);
        // Has to be settled before the address is added on the next line, or a new account would
        // look like an old one.
        const bool isNew = !knows(a, email);
        if (isNew) a["knownEmails"].push_back(email);
        const int sessions = a.value("sessions", 0) + 1;
        a["sessions"] = sessions;
        auto summary = newSummary(email, body, isNew, sessions);
        // The new device replaces the whole device list. The state keeps devices and summary
        // apart, so the summary is stored before the list is joined to it for the answer.
        a["devices"] = nlohmann::json::array({summary["devicesTemplate"]});
        summary.erase("devicesTemplate");
        a["summary"] = summary;
        summary["devices"] = a["devices"];
        // Stores the new pair over the previous one. The number makes sessions distinguishable:
        // the second sign-in hands out access-signin-2 and refresh-signin-2.
        auto& n = s.data()["network"];
        n["accessToken"] = "access-signin-" + std::to_string(sessions);
        n["refreshToken"] = "refresh-signin-" + std::to_string(sessions);
        res.set_header("Authorization", "Bearer " + n["accessToken"].get<std::string>());
        // With "verifyWithoutCookie" the client gets the access token but no refresh token,
        // although the state still holds one.
        if (!a.value("verifyWithoutCookie", false)) {
          res.set_header("Set-Cookie",
                         "refresh_token=" + n["refreshToken"].get<std::string>() + "; Path=/; HttpOnly");
        }
        BackendServer::sendJson(res, 200, summary);
      });

  server.addRoute("DELETE", "/api/v1/private/auth/sessions",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& a = accountState(s);
                    // Counts sign-outs in the state; tokens, summary and devices are left as they
                    // are.
                    a["logouts"] = a.value("logouts", 0) + 1;
                    res.status = 204;
                  });

  server.addRoute(
      "POST", "/api/v1/private/referral-codes/redemptions",
      [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
        auto body = bodyOf(req);
        std::lock_guard lock(s.mutex());
        if (!requireAuthorized(req, res, s)) return;
        // "BAD" is the one code reserved for testing a refusal; other strings are accepted.
        if (!body.is_object() || !body["referredByCode"].is_string() || body["referredByCode"] == "BAD") {
          badRequest(res, "INVALID_REFER_CODE");
          return;
        }
        // Appends in order of arrival, repeats included; the list comes into being with the first
        // redemption, since push_back turns a null into an array.
        accountState(s)["redemptions"].push_back(body["referredByCode"]);
        BackendServer::sendJson(res, 200, nlohmann::json::object());
      });
});

}  // namespace
}  // namespace fake_backend
