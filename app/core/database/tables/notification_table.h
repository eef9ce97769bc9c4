/*
 * Declares a stored notification as a full row and as a partial change set, plus the accessor for
 * the descriptor that links both to the table.
 */
#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/database/stored_enums.h"
#include "core/database/table_descriptor.h"

namespace zorva::db {

// A row of `notifications`.
struct Notification {
  std::int64_t id{};
  std::int64_t userId{};
  std::string content;
  std::int64_t notificationType{};
  std::int64_t priority{};
  // Separate from `readAt`: setting one does not update the other, so code that marks a
  // notification as read has to write both if it wants them to agree.
  bool isRead{};
  std::optional<QDateTime> readAt;
  std::optional<std::int64_t> ticketId;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const Notification&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `notifications`: one optional value per column.
struct NotificationsCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> userId;
  Value<std::string> content;
  Value<std::int64_t> notificationType;
  Value<std::int64_t> priority;
  Value<bool> isRead;
  // To clear the time, assign a present `std::nullopt`; leaving the `Value` absent does not
  // mention the column.
  Value<std::optional<QDateTime>> readAt;
  Value<std::optional<std::int64_t>> ticketId;
  Value<QDateTime> createdAt;
  Value<QDateTime> updatedAt;

  bool operator==(const NotificationsCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<Notification, NotificationsCompanion>& notificationsTable();

}  // namespace zorva::db
