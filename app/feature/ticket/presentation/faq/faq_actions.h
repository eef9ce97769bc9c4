#pragma once
// Where the help-centre pages lead.
#include <functional>

namespace zorva {

struct FaqActions {
  std::function<void()> onBack;
  std::function<void(int categoryId)> onOpenCategory;
  std::function<void()> onTicketList;
  // The answers' "contact_support" links: a new request.
  std::function<void()> onContactSupport;
  std::function<void()> onHelpCentre;
};

}  // namespace zorva
