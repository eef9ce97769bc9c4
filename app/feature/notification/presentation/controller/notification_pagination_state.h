#pragma once

#include <QString>
#include <vector>

#include "feature/notification/data/model/notification_model.h"

namespace zorva {

// Further pages of notifications held in memory. The stored first page of
// 50 counts as pages 1 and 2 of 25.
struct NotificationPaginationState {
  int page = 2;
  bool hasMore = false;
  bool isLoadingMore = false;
  std::vector<NotificationModel> additionalItems;

  bool operator==(const NotificationPaginationState&) const = default;
  QString toString() const;
};

}  // namespace zorva
