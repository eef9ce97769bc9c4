/*
 * Holds the plain values that pass between the sign-up service, repository and API: the requests,
 * one answer and the session that a verification yields. Requests travel down towards the server,
 * BooleanResponseDto is read from an answer, and VerifiedAuthSession is put together by the
 * repository. Several are filled by position, so reordering their fields changes what callers set.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"
#include "feature/device/data/device_model.h"
#include "feature/user/data/user_model.h"

namespace zorva {

// Has no toJson because the address goes into the query string of a GET.
struct CheckIsNewUserByEmailRequest {
  QString email;
  bool operator==(const CheckIsNewUserByEmailRequest&) const = default;
  QString toString() const { return "CheckIsNewUserByEmailRequest(email: " + email + ")"; }
};

struct LoginSendEmailRequest {
  QString email;
  bool operator==(const LoginSendEmailRequest&) const = default;
  QString toString() const { return "LoginSendEmailRequest(email: " + email + ")"; }
  json::OrderedJson toJson() const { return {{"email", email.toStdString()}}; }
};

struct SignupByEmailRequest {
  QString email;
  Language language = Language::en;
  bool operator==(const SignupByEmailRequest&) const = default;
  QString toString() const {
    return "SignupByEmailRequest(email: " + email + ", language: " + enumText(language) + ")";
  }
  json::OrderedJson toJson() const {
    return {{"email", email.toStdString()}, {"language", wireName(language).toStdString()}};
  }
};

// SignUpServiceImpl::verify fills the version and device fields from the loaded application
// information.
struct EmailVerificationRequest {
  std::int64_t appVersionCode = 0;
  QString appVersionName;
  QString deviceIdentifier;
  QString deviceModel;
  DeviceType deviceType = DeviceType::desktop;
  QString email;
  OsType osType = OsType::windows;
  QString osVersion;
  QString tzid;
  QString verificationCode;
  bool operator==(const EmailVerificationRequest&) const = default;
  // The code stays out of texts that may reach a log.
  QString toString() const;
  json::OrderedJson toJson() const;
};

// osType travels as the lower-case text "windows" here.
struct LogoutRequest {
  std::int64_t appVersionCode = 0;
  QString appVersionName;
  QString deviceModel;
  QString osType = QStringLiteral("windows");
  QString osVersion;
  QString tzid;
  QString deviceIdentifier;
  bool operator==(const LogoutRequest&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;
};

// For the existence check, true means that the address already has an account; the repository
// turns it round.
struct BooleanResponseDto {
  bool result = false;
  bool operator==(const BooleanResponseDto&) const = default;
  QString toString() const { return QStringLiteral("BooleanResponseDto(result: %1)").arg(result ? "true" : "false"); }
  // The answer must be an object with a boolean "result"; the default false does not stand in for
  // an absent one.
  static BooleanResponseDto fromJson(const json::Json& j) {
    return {json::requireBool(json::requireObject(j, "answer"), "result")};
  }
  json::OrderedJson toJson() const { return {{"result", result}}; }
};

// What a successful code verification yields.
struct VerifiedAuthSession {
  UserModel user;
  std::vector<DeviceModel> devices;
  QString accessToken;
  QString refreshToken;
};

}  // namespace zorva
