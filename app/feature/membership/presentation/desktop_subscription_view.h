#pragma once
// The plan page of the wide layout: the free Standard line beside the Pro and
// Premium plans of one duration, and their features side by side. Its buttons
// only hand the chosen plan (or none, for Standard) to the owner.
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "feature/membership/data/plan_data.h"
#include "platform/state/consumer_widget.h"

class QVBoxLayout;
class QScrollArea;

namespace zorva {

class Translations;

// "2 years", "1 year", "3 months", "1 month"; throws std::logic_error with
// "Unsupported subscription duration: <days>" for any other length.
QString subscriptionDurationLabel(const Translations& t, std::chrono::microseconds duration);

// "US$" and the per-month price with two decimals.
QString perMonthPriceText(const PlanData& plan);

class DesktopSubscriptionView : public ConsumerWidget {
 public:
  using PlanAction = std::function<void(const std::optional<PlanData>&)>;
  DesktopSubscriptionView(ProviderContainer& container, PlanAction onPlanAction, QWidget* parent = nullptr);

  int selectedIndex() const { return selectedIndex_; }

 protected:
  void build() override;

 private:
  PlanAction onPlanAction_;
  int selectedIndex_ = 0;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace zorva
