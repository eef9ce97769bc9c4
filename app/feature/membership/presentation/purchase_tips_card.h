#pragma once
// The notes under the plans: billing, device kinds, restoring purchases, and
// the link to the membership terms.
#include "platform/state/consumer_widget.h"

namespace zorva {

class InlineTextView;

class PurchaseTipsCard : public ConsumerWidget {
 public:
  explicit PurchaseTipsCard(ProviderContainer& container, QWidget* parent = nullptr);
  InlineTextView* paragraph() const { return paragraph_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* body_ = nullptr;
  InlineTextView* paragraph_ = nullptr;
};

}  // namespace zorva
