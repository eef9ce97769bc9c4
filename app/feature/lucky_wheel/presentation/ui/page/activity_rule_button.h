#pragma once
// "Activity rules", underlined: opens the lucky-wheel terms in a sheet; no
// input while a spin or a flight runs.
#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltTextButton;

class ActivityRuleButton : public ConsumerWidget {
 public:
  explicit ActivityRuleButton(ProviderContainer& container, QWidget* parent = nullptr);
  QeltTextButton* button() const { return button_; }

 protected:
  void build() override;

 private:
  QeltTextButton* button_ = nullptr;
  bool locked_ = false;
};

// The sheet's content: the terms document with its close button.
QWidget* makeActivityRuleModal(ProviderContainer& container, QWidget* parent);

}  // namespace zorva
