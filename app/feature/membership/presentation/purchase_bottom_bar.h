#pragma once
// The bar pinned to the bottom of the narrow purchase page with its one
// button. Label and enabled state follow the user's payment capability,
// membership line and subscription, and the selected plan.
#include <functional>
#include <optional>

#include "core/model/enums.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltButton;
class Translations;

struct PurchaseBarState {
  bool isScrolling = false;
  PaymentCapability paymentCapability = PaymentCapability::full;
  std::optional<MembershipTypeName> activeSubscriptionType;
  MembershipTypeName selectedMembershipType = MembershipTypeName::premiumY1;
  bool isSubscriptionActive = false;
  std::optional<LineType> currMembershipLineType;
  bool operator==(const PurchaseBarState&) const = default;
};

// By the type's own name: "premium…" is the premium level, "pro…" the pro
// level, anything else standard. Nothing matches an absent line.
bool isSameMembershipLevel(std::optional<LineType> line, MembershipTypeName type);
// A customer-portal user whose running subscription and selected plan are
// both of the current line's level has nothing to buy.
bool isPurchaseButtonDisabled(const PurchaseBarState& s);
QString purchaseButtonText(const PurchaseBarState& s, const Translations& t);

class PurchaseBottomBar : public ConsumerWidget {
 public:
  PurchaseBottomBar(ProviderContainer& container, QWidget* parent = nullptr, Clock& clock = Clock::system());
  void setState(const PurchaseBarState& state, std::function<void()> onPressed);
  const PurchaseBarState& state() const { return state_; }
  QeltButton* button() const { return button_; }
  // 0 .. 1: how far the top rule has faded in.
  double ruleOpacity() const { return rule_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  void animateRule(bool visible);
  PurchaseBarState state_;
  std::function<void()> onPressed_;
  QeltButton* button_ = nullptr;
  double rule_ = 0;
  class QVariantAnimation* ruleAnimation_ = nullptr;
};

}  // namespace zorva
