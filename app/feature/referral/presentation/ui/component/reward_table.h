#pragma once
// What an invitation earns, as a two-column table: a tinted header row and
// two white rows. Texts only; the backend grants the rewards.
#include "platform/state/consumer_widget.h"

namespace zorva {

class RewardTable : public ConsumerWidget {
 public:
  explicit RewardTable(ProviderContainer& container, QWidget* parent = nullptr);

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* content_ = nullptr;
  QWidget* header_ = nullptr;
  QWidget* firstRow_ = nullptr;
};

}  // namespace zorva
