#pragma once
// Which messages of a chat form one run: same sender, and the later one at
// most 3 whole minutes after the earlier (3:59 still groups, 4:00 does not).
#include <cstddef>
#include <vector>

#include "feature/ticket/data/model/ticket_message_model.h"

namespace zorva {

struct ChatMessageGrouping {
  static bool sameGroup(const TicketMessageModel& earlier, const TicketMessageModel& later);
  static bool isFirstInGroup(const std::vector<TicketMessageModel>& messages, std::size_t i);
  static bool isLastInGroup(const std::vector<TicketMessageModel>& messages, std::size_t i);
};

}  // namespace zorva
