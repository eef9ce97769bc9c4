/*
 * Renders the paging state as one line of text, with flags as true or false and each item through
 * its own toString; no items gives additionalItems: [].
 */
#include "feature/notification/presentation/controller/notification_pagination_state.h"

#include <QStringList>

namespace zorva {

QString NotificationPaginationState::toString() const {
  QStringList items;
  for (const auto& n : additionalItems) items << n.toString();
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  return "NotificationPaginationState(page: " + QString::number(page) + ", hasMore: " + b(hasMore) +
         ", isLoadingMore: " + b(isLoadingMore) + ", additionalItems: [" + items.join(", ") + "])";
}

}  // namespace zorva
