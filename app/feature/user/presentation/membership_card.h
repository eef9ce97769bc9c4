#pragma once
// The profile page's card of the membership line: title, badge, status text,
// "View more", and the offer of a higher line with "Get now".
#include <functional>

#include "platform/state/consumer_widget.h"

namespace zorva {

struct MembershipCardActions {
  std::function<void()> onViewMore;
  std::function<void()> onGetNow;
};

class MembershipCard : public ConsumerWidget {
 public:
  MembershipCard(ProviderContainer& container, MembershipCardActions actions, QWidget* parent = nullptr);
  QString statusText() const { return status_; }
  std::optional<QString> offerText() const { return offer_; }
  bool tagShown() const { return tagShown_; }
  bool skeletonShown() const { return skeleton_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  MembershipCardActions actions_;
  QWidget* body_ = nullptr;
  QString status_;
  std::optional<QString> offer_;
  bool tagShown_ = false;
  bool skeleton_ = false;
};

}  // namespace zorva
