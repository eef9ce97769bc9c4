#pragma once
// The records of the app-version API: the version query, its answer and the
// dismissal body.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"
#include "platform/enum/enum_meta.h"

namespace zorva {

ZORVA_ENUM(AppVersionStatus, upToDate, updateOptional, updateRequired)
ZORVA_ENUM(AppVersionPopupType, hard, softAuthenticated, softUnauthenticated)
enum class AppVersionChannel { stable, beta };
QString appVersionChannelWire(AppVersionChannel c);

// Locale key -> lines, in the order the answer listed the keys.
using ReleaseNotes = std::vector<std::pair<QString, QStringList>>;
// The entry under `key`, or none.
const QStringList* releaseNotesEntry(const ReleaseNotes& notes, const QString& key);
json::OrderedJson releaseNotesToJson(const ReleaseNotes& notes);

struct AppVersionsRequestDto {
  std::int64_t versionCode = 0;
  AppVersionChannel channel = AppVersionChannel::stable;
  bool operator==(const AppVersionsRequestDto&) const = default;
  QString toString() const;
};

struct AppVersionInfoDto {
  QString versionName;
  std::int64_t versionCode = 0;
  QDateTime publishedAt;
  QString channel;
  ReleaseNotes releaseNotes;
  bool operator==(const AppVersionInfoDto&) const = default;
  QString toString() const;
  // Throws std::invalid_argument naming the bad key.
  static AppVersionInfoDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

struct AppDownloadAssetDto {
  QString url;
  std::int64_t versionCode = 0;
  bool operator==(const AppDownloadAssetDto&) const = default;
  static AppDownloadAssetDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
  QString toString() const;
};

struct AppDownloadsDto {
  std::optional<AppDownloadAssetDto> apk, dmg, exe, linux, router;
  bool operator==(const AppDownloadsDto&) const = default;
  static AppDownloadsDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
  QString toString() const;
};

struct AppVersionsResponseDto {
  AppVersionInfoDto latest;
  AppVersionInfoDto lastSupportAppVersion;
  AppDownloadsDto downloads;
  AppVersionStatus status = AppVersionStatus::upToDate;
  std::optional<AppVersionPopupType> popup;
  bool operator==(const AppVersionsResponseDto&) const = default;
  QString toString() const;
  static AppVersionsResponseDto fromJson(const json::Json& j);
  // From the answer's text, release notes in the order the text lists them.
  static AppVersionsResponseDto fromJsonText(const QByteArray& text);
  json::OrderedJson toJson() const;
};

// Exactly {"dismissalType": ..., "versionCode": ...}.
struct AppVersionDismissalRequest {
  DismissalType dismissalType = DismissalType::soft;
  std::int64_t versionCode = 0;
  bool operator==(const AppVersionDismissalRequest&) const = default;
  json::OrderedJson toJson() const;
};

}  // namespace zorva
