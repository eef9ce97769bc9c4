/*
 * Builds the JSON bodies that tests feed to the account readers or load into the fake backend.
 * Each builder returns a fresh value that a test can edit or strip of single keys before use, and
 * summaryJson nests the objects made by userJson and deviceJson. User id 42 is the default there
 * and the fixed userId of subscriptionJson, so the records agree unless a test passes another id.
 */
#pragma once

#include <nlohmann/json.hpp>

namespace zorva::test {

// A complete device object as the backend sends it.
inline nlohmann::json deviceJson(int id = 12, const char* bindedAt = "2024-03-01T10:00:00Z") {
  nlohmann::json d = {{"id", id},
                      {"deviceIdentifier", "device-" + std::to_string(id)},
                      {"deviceType", "DESKTOP"},
                      {"deviceStatus", "NORMAL"},
                      {"osType", "WINDOWS"},
                      {"deviceModel", "Test PC"},
                      {"lastAccessedAt", "2024-03-02T10:00:00Z"}};
  // A null bindedAt leaves the key out instead of writing a JSON null.
  if (bindedAt) d["bindedAt"] = bindedAt;
  return d;
}

// A complete user object (every required key, no optional ones).
inline nlohmann::json userJson(int id = 42) {
  return {{"createdAt", "2024-01-01T00:00:00Z"},
          {"emailAddress", "a@example.com"},
          {"hasReceivedSignupGift", true},
          {"id", id},
          {"language", "EN"},
          {"paymentCapability", "FULL"},
          {"premiumRemainingSec", 0},
          {"premiumStatus", "NONE"},
          {"proRemainingSec", 0},
          {"proStatus", "NONE"},
          {"refundCount", 0},
          {"selfReferCode", "REF42"},
          {"standardRemainingSec", 0},
          {"standardStatus", "NONE"},
          {"status", "ACTIVE_FREE"},
          {"username", "alice"}};
}

// Only isActive follows the argument; status stays ACTIVE even for subscriptionJson(false).
inline nlohmann::json subscriptionJson(bool isActive = true) {
  return {{"cancelAtPeriodEnd", false},
          {"createdAt", "2024-01-01T00:00:00Z"},
          {"currentPeriodEndsAt", "2024-02-01T00:00:00Z"},
          {"currentPeriodStartsAt", "2024-01-01T00:00:00Z"},
          {"id", 7},
          {"isActive", isActive},
          {"membershipTypeName", "PRO_M1"},
          {"originalStartedAt", "2024-01-01T00:00:00Z"},
          {"paymentProvider", "STRIPE"},
          {"status", "ACTIVE"},
          {"userId", 42}};
}

// No subscription key is written, so a test that needs one adds it.
inline nlohmann::json summaryJson(int userId = 42,
                                  nlohmann::json devices = nlohmann::json::array({deviceJson()})) {
  return {{"devices", devices},
          {"currentDeviceStatus", "NORMAL"},
          {"isNewUser", false},
          {"notificationUnreadCount", 3},
          {"user", userJson(userId)}};
}

}  // namespace zorva::test
