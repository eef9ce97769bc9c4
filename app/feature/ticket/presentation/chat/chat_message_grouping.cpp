/*
 * Run borders come from neighbouring pairs alone, so a long run may span far more than 3 minutes.
 */
#include "feature/ticket/presentation/chat/chat_message_grouping.h"

namespace zorva {

bool ChatMessageGrouping::sameGroup(const TicketMessageModel& earlier, const TicketMessageModel& later) {
  if (earlier.senderType != later.senderType) return false;
  // Whole minutes, truncated towards zero.
  const qint64 minutes = earlier.createdAt.msecsTo(later.createdAt) / 60000;
  // A later message with an earlier time gives a negative count and still groups.
  return minutes <= 3;
}

bool ChatMessageGrouping::isFirstInGroup(const std::vector<TicketMessageModel>& messages, std::size_t i) {
  // An index past the end answers true before any element is read.
  if (i == 0 || i >= messages.size()) return true;
  return !sameGroup(messages[i - 1], messages[i]);
}

bool ChatMessageGrouping::isLastInGroup(const std::vector<TicketMessageModel>& messages, std::size_t i) {
  if (i + 1 >= messages.size()) return true;
  return !sameGroup(messages[i], messages[i + 1]);
}

}  // namespace zorva
