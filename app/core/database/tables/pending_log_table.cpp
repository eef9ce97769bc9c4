/*
 * Builds the descriptor for `pending_logs` and provides the factory for new log entries. The two
 * halves depend on each other: `insert` leaves several columns absent, and the descriptor supplies
 * the key and default settings that let the database fill `id`, `retry_count` and `created_at`.
 */
#include "core/database/tables/pending_log_table.h"

namespace zorva::db {

const TableDescriptor<PendingLog, PendingLogsCompanion>& pendingLogsTable() {
  using R = PendingLog;
  using C = PendingLogsCompanion;
  static const TableDescriptor<R, PendingLogsCompanion> table = [] {
    // `id` is marked as an autoincrement key, and the default for `retry_count` is given as SQL
    // text, hence the string "0" for an integer column. `last_attempt_at` has no default, so it is
    // null until an attempt is recorded; that is why its field is optional.
    TableDescriptor<R, PendingLogsCompanion> t(
        "pending_logs", "PendingLog", "PendingLogsCompanion",
        {
            column("id", "id", &R::id, &C::id, autoIncrementKey()),
            column("client_timestamp_ms", "clientTimestampMs", &R::clientTimestampMs, &C::clientTimestampMs),
            column("device_identifier", "deviceIdentifier", &R::deviceIdentifier, &C::deviceIdentifier),
            column("level", "level", &R::level, &C::level),
            column("log_type", "logType", &R::logType, &C::logType),
            column("message", "message", &R::message, &C::message),
            column("os_info", "osInfo", &R::osInfo, &C::osInfo),
            column("trace_id", "traceId", &R::traceId, &C::traceId),
            column("user_id", "userId", &R::userId, &C::userId),
            column("retry_count", "retryCount", &R::retryCount, &C::retryCount, defaultTo("0")),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt, defaultTo(kCurrentTimeDefault)),
            column("last_attempt_at", "lastAttemptAt", &R::lastAttemptAt, &C::lastAttemptAt),
        },
        "id");
    return t;
  }();
  return table;
}

std::string PendingLog::toString() const { return pendingLogsTable().toString(*this); }
nlohmann::ordered_json PendingLog::toJson() const { return pendingLogsTable().toJson(*this); }
std::string PendingLogsCompanion::toString() const { return pendingLogsTable().toString(*this); }

// Sets the five required columns and passes the three optional ones through as given. A call with
// five arguments leaves seven of the twelve columns absent: `id`, `osInfo`, `traceId`, `userId`,
// `retryCount`, `createdAt` and `lastAttemptAt`. To set one of the last three, assign it on the
// returned companion.
PendingLogsCompanion PendingLogsCompanion::insert(std::int64_t clientTimestampMs,
                                                  std::string deviceIdentifier, Level level, LogType logType,
                                                  std::string message,
                                                  Value<std::optional<std::string>> osInfo,
                                                  Value<std::optional<std::string>> traceId,
                                                  Value<std::optional<std::int64_t>> userId) {
  PendingLogsCompanion c;
  c.clientTimestampMs = clientTimestampMs;
  c.deviceIdentifier = std::move(deviceIdentifier);
  c.level = level;
  c.logType = logType;
  c.message = std::move(message);
  // Moved as a whole `Value`, so an absent argument stays absent and an explicit null stays null.
  c.osInfo = std::move(osInfo);
  c.traceId = std::move(traceId);
  c.userId = std::move(userId);
  return c;
}

}  // namespace zorva::db
