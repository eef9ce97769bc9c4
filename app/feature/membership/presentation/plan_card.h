#pragma once
// One selectable plan of the narrow purchase page: type, monthly price,
// total with the struck-through original, and the plan's features.
#include <optional>

#include "feature/membership/data/plan_data.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class SvgImage;
namespace ui {
class ZorvaCard;
}

// "$" and price ÷ months with two decimals.
QString planCardMonthlyPrice(const PlanData& plan);
// The shortest text that reads back as the same double ("29.99", "120").
QString shortestDecimalText(double value);

class PlanCard : public ConsumerWidget {
 public:
  PlanCard(ProviderContainer& container, PlanData plan, QWidget* parent = nullptr);
  const PlanData& plan() const { return plan_; }
  bool isSelected() const { return selected_; }
  ui::ZorvaCard* card() const { return card_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void build() override;

 private:
  void buildContent();
  PlanData plan_;
  bool selected_ = false;
  std::optional<int> contentLocale_;
  ui::ZorvaCard* card_ = nullptr;
  SvgImage* radio_ = nullptr;
  SvgImage* radioActive_ = nullptr;
};

}  // namespace zorva
