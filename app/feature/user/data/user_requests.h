/*
 * Defines the bodies sent by the user feature and the replies it parses. Requests are plain values
 * with defaulted equality that turn themselves into JSON, and replies are built by static fromJson
 * functions that check the input's shape first. The warm-up request is the exception: its type
 * comes from an included header, so its conversion is a free function.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"
#include "core/network/token_refresh_controller.h"
#include "feature/ticket/data/image_asset_dto.h"

namespace zorva {

// Two values have a special role in the deletion flow: other goes with the free-text field, and
// preferNotToSay is what skipping the question reports.
ZORVA_ENUM(AccountDeletionReason, temporarilyNotNeeded, poorConnectionExperience, priceNotSuitable,
           privacyOrSecurityConcerns, switchedToOtherProduct, other, preferNotToSay, unspecified)

json::OrderedJson toJson(const CacheWarmupRequest& r);

struct UpdateUsernameRequest {
  QString username;
  bool operator==(const UpdateUsernameRequest&) const = default;
  // The double braces matter: nlohmann's JSON turns a list of pairs that start with a string into
  // an object, here with the single key username.
  json::OrderedJson toJson() const { return {{"username", username.toStdString()}}; }
};

struct UpdateLanguageRequest {
  Language language = Language::en;
  bool operator==(const UpdateLanguageRequest&) const = default;
  // This text uses enumText, while the request body uses wireName, so the two spellings of a
  // language need not match.
  QString toString() const { return "UpdateLanguageRequest(language: " + enumText(language) + ")"; }
  json::OrderedJson toJson() const { return {{"language", wireName(language).toStdString()}}; }
};

struct UpdateAvatarRequest {
  std::int64_t imageAssetId = 0;
  bool operator==(const UpdateAvatarRequest&) const = default;
  json::OrderedJson toJson() const { return {{"imageAssetId", imageAssetId}}; }
};

struct ConfirmAccountDeletionRequest {
  std::optional<std::int64_t> appVersionCode;
  QString appVersionName;
  std::optional<AccountDeletionReason> deletionReason;
  std::optional<QString> deletionReasonText;
  QString deviceIdentifier;
  QString deviceModel;
  std::optional<QString> distributionChannel;
  OsType osType = OsType::windows;
  QString osVersion;
  QString tzid;
  QString verificationCode;

  bool operator==(const ConfirmAccountDeletionRequest&) const = default;
  json::OrderedJson toJson() const;
};

struct AvatarUploadResponse {
  QString avatarUrl;
  bool operator==(const AvatarUploadResponse&) const = default;
  // The object check comes first, so a reply of the wrong shape is reported as such before its key
  // is looked up.
  static AvatarUploadResponse fromJson(const json::Json& j) {
    json::requireObject(j, "avatar");
    return {json::requireLink(j, "avatarUrl")};
  }
};

struct UserImageCreateResponse {
  std::vector<ImageAssetDto> images;
  bool operator==(const UserImageCreateResponse&) const = default;
  static UserImageCreateResponse fromJson(const json::Json& j);
};

}  // namespace zorva
