// Membership: payment sessions, the balance-change history and the orders.
// Tests seed and tune them through POST /__control/membership (merged into
// the "membership" state):
//   "balanceChanges", "transactions": the records, newest first, or
//   "seedBalanceChanges", "seedTransactions": n generated records with ids n..1;
//   "unknownEnum": true puts an unknown membership type into every page;
//   "duplicateIds": true repeats the first record of every page;
//   "checkoutUrl", "portalUrl": "missing", "http", "number" or an address.
#include <algorithm>
#include <cstdio>
#include <string>

#include "account_state.h"

namespace fake_backend {
namespace {

// Imitates a membership backend: numbered payment sessions, and two record lists served in pages.
// The state is created on first use and shared by the handlers, which hold the server mutex while
// they use the returned reference. Tests fill the lists directly or have them generated from a
// count, and the generated records depend on their id alone, so a test can predict them. The
// switches kept beside the lists shape the answers as they are built and leave the stored records
// unchanged.
nlohmann::json& membershipState(BackendServer& s) {
  auto& m = s.data()["membership"];
  if (!m.is_object()) {
    m = {{"balanceChanges", nlohmann::json::array()},
         {"transactions", nlohmann::json::array()},
         {"checkoutSessions", 0},
         {"portalSessions", 0}};
  }
  return m;
}

const char* kLineTypes[] = {"STANDARD", "PRO", "PREMIUM"};
// Runs parallel to kLineTypes: the same index must describe the same kind of membership in both.
const char* kTypes[] = {"SIGNUP_D3", "PRO_M1", "PREMIUM_Y1"};

// Derives a fixed time from the id: 1 gives 2024-01-02, 27 gives 2024-01-28 and 28 gives
// 2024-02-01. Days stop at 28, so the date exists in every month. Times rise with the id up to
// 335; at 336 they wrap round to 2024-01-01.
std::string isoAt(int id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "2024-%02d-%02dT08:00:00Z", 1 + (id / 28) % 12, 1 + id % 28);
  return buf;
}

// The kind repeats every three ids: 3 is a STANDARD sign-up, 4 a paid PRO change, 5 a paid PREMIUM
// one. The duration stays the same for all of them.
nlohmann::json balanceChange(int id) {
  nlohmann::json r = {{"createdAt", isoAt(id)},
                      {"durationDisplay", "30 days"},
                      {"durationSeconds", 2592000},
                      {"id", id},
                      {"lineType", kLineTypes[id % 3]},
                      {"membershipTypeName", kTypes[id % 3]},
                      {"source", id % 3 == 0 ? "SIGNUP" : "PAID"},
                      {"userId", 42}};
  // Sign-up changes have no payment behind them, so the key is absent, not null. Id 4 gets 1004.
  if (id % 3 != 0) r["transactionId"] = 1000 + id;
  return r;
}

// Even ids are subscriptions and odd ids single payments. Id 1, the oldest of a generated list, is
// the one marked as first payment.
nlohmann::json transaction(int id) {
  return {{"id", id},
          {"userId", 42},
          {"membershipTypeName", "PRO_M1"},
          {"membershipTypePriceCents", 888},
          {"priceCents", 888},
          {"currency", "USD"},
          {"paymentStatus", "PAID"},
          {"paymentProvider", "STRIPE"},
          {"subscription", id % 2 == 0},
          {"isFirstPayment", id == 1},
          {"providerTransactionId", "pi_" + std::to_string(id)},
          {"refundedAmountCents", 0},
          {"paidAt", isoAt(id)},
          {"createdAt", isoAt(id)},
          {"updatedAt", isoAt(id)}};
}

nlohmann::json seeded(int n, nlohmann::json (*make)(int)) {
  nlohmann::json out = nlohmann::json::array();
  // Counts down so that the highest id, standing for the newest record, comes first: 3 gives ids
  // 3, 2, 1. Zero or a negative count gives an empty list.
  for (int id = n; id >= 1; --id) out.push_back(make(id));
  return out;
}

int queryInt(const httplib::Request& req, const char* key, int fallback) {
  if (!req.has_param(key)) return fallback;
  // std::stoi throws both for text that is no number and for one out of range; either way the
  // fallback is used.
  try {
    return std::stoi(req.get_param_value(key));
  } catch (...) {
    return fallback;
  }
}

// One page of `records` (1-based pages) with the switches applied.
nlohmann::json pageOf(const nlohmann::json& records, const httplib::Request& req, const nlohmann::json& m) {
  // Page and size are raised to at least 1, so zero or negative values still select a valid range.
  const int page = std::max(1, queryInt(req, "page", 1));
  const int size = std::max(1, queryInt(req, "size", 50));
  const int total = static_cast<int>(records.size());
  nlohmann::json content = nlohmann::json::array();
  // With 120 records and size 50, page 3 copies indexes 100 to 119. A page past the end stays
  // empty.
  for (int i = (page - 1) * size; i < std::min(total, page * size); ++i) content.push_back(records[i]);
  // The repeat is added at the end, so the page can hold one record more than its size, while the
  // total still counts the stored records.
  if (m.value("duplicateIds", false) && !content.empty()) content.push_back(content[0]);
  // Runs after the duplication, so with both switches on the first record has the unknown type and
  // its repeat keeps the original one.
  if (m.value("unknownEnum", false) && !content.empty()) content[0]["membershipTypeName"] = "PLATINUM_Y9";
  return BackendServer::pageAnswer(std::move(content), page, size, total);
}

// The session answer, shaped by the switch: "missing" leaves the key out,
// "http" gives a plain-http address, "number" a non-text value.
nlohmann::json sessionAnswer(const char* key, const nlohmann::json& mode, const std::string& address) {
  if (mode == "missing") return nlohmann::json::object();
  if (mode == "http") return {{key, "http://pay.invalid/session"}};
  if (mode == "number") return {{key, 42}};
  // Must come after the three named modes: any other text is taken as the address itself. A switch
  // that is not set arrives as null and falls through to the default address.
  if (mode.is_string()) return {{key, mode}};
  return {{key, address}};
}

const RouteRegistrar kMembership([](BackendServer& server) {
  server.addRoute("POST", "/__control/membership",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto j = bodyOf(req);
                    std::lock_guard lock(s.mutex());
                    auto& m = membershipState(s);
                    if (j.is_object()) {
                      // A generated list replaces a "balanceChanges" list sent in the same body.
                      if (j.contains("seedBalanceChanges"))
                        j["balanceChanges"] = seeded(j["seedBalanceChanges"].get<int>(), balanceChange);
                      if (j.contains("seedTransactions"))
                        j["transactions"] = seeded(j["seedTransactions"].get<int>(), transaction);
                      // The seed counts are instructions, not state, so they are dropped before
                      // the merge and do not show up in the answer.
                      j.erase("seedBalanceChanges");
                      j.erase("seedTransactions");
                      // Merges top-level keys, so a posted list replaces the old one and keys not
                      // mentioned keep their values.
                      m.update(j);
                    }
                    res.set_content(m.dump(), "application/json");
                  });

  server.addRoute("POST", "/api/v1/private/payments/stripe/checkout-sessions",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& m = membershipState(s);
                    auto body = bodyOf(req);
                    // A missing key reads as null through the non-const [], so it fails the type
                    // test and gets the 400. The type name itself is not compared with the known
                    // ones.
                    if (!body.is_object() || !body["membershipTypeName"].is_string() ||
                        !body["subscription"].is_boolean()) {
                      BackendServer::sendJson(res, 400, {{"errorCode", "INVALID_MEMBERSHIP_TYPE"}});
                      return;
                    }
                    // Counts accepted requests, since the checks above return earlier. The number
                    // also makes each default address distinct: the first ends in session-1. It
                    // rises even when a switch shapes the answer differently, and a test can read
                    // it from the control route's answer.
                    const int n = m["checkoutSessions"].get<int>() + 1;
                    m["checkoutSessions"] = n;
                    BackendServer::sendJson(
                        res, 200,
                        sessionAnswer("checkoutUrl", m.value("checkoutUrl", nlohmann::json()),
                                      "https://checkout.pay.invalid/c/session-" + std::to_string(n)));
                  });

  server.addRoute("POST", "/api/v1/private/payments/stripe/portal-sessions",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& m = membershipState(s);
                    // Has its own counter, so portal and checkout sessions are numbered
                    // independently. The request body is not looked at.
                    const int n = m["portalSessions"].get<int>() + 1;
                    m["portalSessions"] = n;
                    BackendServer::sendJson(
                        res, 200,
                        sessionAnswer("portalUrl", m.value("portalUrl", nlohmann::json()),
                                      "https://billing.pay.invalid/p/session-" + std::to_string(n)));
                  });

  server.addRoute("GET", "/api/v1/private/membership-balance-changes",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& m = membershipState(s);
                    // The state goes in twice over: its list as the records to page, and the whole
                    // object for the switches.
                    BackendServer::sendJson(res, 200, pageOf(m["balanceChanges"], req, m));
                  });

  server.addRoute("GET", "/api/v1/private/transactions",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    auto& m = membershipState(s);
                    BackendServer::sendJson(res, 200, pageOf(m["transactions"], req, m));
                  });

  server.addRoute("GET", R"(/api/v1/private/transactions/(\d+))",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    std::lock_guard lock(s.mutex());
                    if (!requireAuthorized(req, res, s)) return;
                    const long long id = std::stoll(req.matches[1].str());
                    for (const auto& t : membershipState(s)["transactions"]) {
                      // The path pattern admits digits only, so the fallback -1 cannot match, and
                      // a seeded record without an id is skipped.
                      if (t.value("id", -1LL) == id) {
                        BackendServer::sendJson(res, 200, t);
                        return;
                      }
                    }
                    BackendServer::sendJson(res, 404, {{"errorCode", "TRANSACTION_NOT_FOUND"}});
                  });
});

}  // namespace
}  // namespace fake_backend
