#pragma once
// "How to claim rewards" and its three steps.
#include "platform/state/consumer_widget.h"

namespace zorva {

class HowToGetWidget : public ConsumerWidget {
 public:
  explicit HowToGetWidget(ProviderContainer& container, QWidget* parent = nullptr);

 protected:
  void build() override;

 private:
  QWidget* content_ = nullptr;
};

}  // namespace zorva
