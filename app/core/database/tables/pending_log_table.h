#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/database/stored_enums.h"
#include "core/database/table_descriptor.h"

namespace zorva::db {

// A row of `pending_logs`.
struct PendingLog {
  std::int64_t id{};
  std::int64_t clientTimestampMs{};
  std::string deviceIdentifier;
  Level level{};
  LogType logType{};
  std::string message;
  std::optional<std::string> osInfo;
  std::optional<std::string> traceId;
  std::optional<std::int64_t> userId;
  std::int64_t retryCount{};
  QDateTime createdAt;
  std::optional<QDateTime> lastAttemptAt;

  bool operator==(const PendingLog&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `pending_logs`: one optional value per column.
struct PendingLogsCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> clientTimestampMs;
  Value<std::string> deviceIdentifier;
  Value<Level> level;
  Value<LogType> logType;
  Value<std::string> message;
  Value<std::optional<std::string>> osInfo;
  Value<std::optional<std::string>> traceId;
  Value<std::optional<std::int64_t>> userId;
  Value<std::int64_t> retryCount;
  Value<QDateTime> createdAt;
  Value<std::optional<QDateTime>> lastAttemptAt;

  bool operator==(const PendingLogsCompanion&) const = default;
  // The insert form: the five required values; the others stay out of the
  // statement unless given, and id, retry count, creation time and last
  // attempt are always left to SQLite.
  static PendingLogsCompanion insert(std::int64_t clientTimestampMs, std::string deviceIdentifier,
                                     Level level, LogType logType, std::string message,
                                     Value<std::optional<std::string>> osInfo = {},
                                     Value<std::optional<std::string>> traceId = {},
                                     Value<std::optional<std::int64_t>> userId = {});
  std::string toString() const;
};

const TableDescriptor<PendingLog, PendingLogsCompanion>& pendingLogsTable();

}  // namespace zorva::db
