#pragma once
// The direct-package task the update reminder keeps across restarts.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/model/enums.h"
#include "feature/app_update/data/app_version_dtos.h"
#include "platform/enum/enum_meta.h"

namespace zorva {


struct PendingUpdateTask {
  std::int64_t versionCode = 0;
  QString versionName;
  QString downloadUrl;
  QString fileName;
  QString channel = QStringLiteral("legacy");
  PendingUpdateKind kind = PendingUpdateKind::optional;
  PendingUpdatePhase phase = PendingUpdatePhase::waitingForWifi;
  ReleaseNotes releaseNotes;
  bool canIgnore = false;
  std::optional<QDateTime> remindAfter;

  // Keys in the stored order; "remindAfter" always present (null when unset).
  json::OrderedJson toJson() const;
  QString toJsonString() const;
  // Throws std::invalid_argument (or the JSON parser's error) for a record
  // that cannot be read.
  static PendingUpdateTask fromJson(const json::Json& j);
  static PendingUpdateTask fromJsonString(const QString& text);

  PendingUpdateTask withPhase(PendingUpdatePhase p) const {
    auto c = *this;
    c.phase = p;
    return c;
  }
  // The package identity: channel, version code and file name.
  bool matches(const PendingUpdateTask& other) const {
    return channel == other.channel && versionCode == other.versionCode && fileName == other.fileName;
  }
};

}  // namespace zorva
