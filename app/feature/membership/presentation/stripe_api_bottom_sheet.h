#pragma once
// The last step before payment: subscription or one-time purchase, the
// payment methods each accepts, the order summary, and "Confirm & pay",
// which has the controller open the hosted checkout page in the browser.
#include <QColor>
#include <QPointer>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/model/enums.h"
#include "core/util/throttler.h"
#include "feature/membership/data/plan_data.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class CustomExpandablePanel;
class QeltButton;
class ScrollView;
class Translations;

// Amounts as the summary writes them: "58.56" (two decimals) and the
// monthly amount, price ÷ months as a floating-point division.
QString checkoutAmountText(double price);
QString checkoutMonthlyAmountText(const PlanData& plan);
// "1 year membership" and "2 year membership" for 12 and 24 months (any
// whole number of years the same way), else "3 months" or "1 month".
QString checkoutPlanLengthText(const Translations& t, int monthNum);
// A member whose Pro line runs, buying Premium, upgrades at once.
bool showsUpgradeLine(bool isProActive, const PlanData& plan);

class StripeApiBottomSheet : public ConsumerWidget, public PresLogger<StripeApiBottomSheet> {
 public:
  StripeApiBottomSheet(ProviderContainer& container, bool disableSubscription, QWidget* parent = nullptr,
                       Clock& clock = Clock::system());
  ~StripeApiBottomSheet() override;

  ExpandedOption expandedOption() const { return expandedOption_; }
  bool isLoading() const { return loading_; }
  bool isSummaryExpanded() const { return summaryExpanded_; }
  bool isScrolling() const { return scrolling_; }
  bool isProActive() const { return proActive_; }
  void setSummaryExpanded(bool expanded);
  QeltButton* payButton() const { return pay_; }
  QWidget* summary() const { return summary_; }
  ScrollView* optionsList() const { return list_; }
  CustomExpandablePanel* subscriptionPanel() const;
  CustomExpandablePanel* singlePanel() const;
  // The scrim's shade (0 clear, 0.5 at rest while expanded), the summary's
  // top corners and rule as drawn now.
  double scrimShade() const;
  double summaryCornerRadius() const;
  QColor summaryRuleColor() const;
  bool isSummaryAnimating() const;

  QCoro::Task<> handlePayment();
  // As tall as its sheet may be: the options list takes what the close row
  // and the summary leave.
  QSize sizeHint() const override;

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;

 private:
  static QCoro::Task<> runPayment(QPointer<StripeApiBottomSheet> self, ProviderContainer* container,
                                  bool subscription);
  void choose(ExpandedOption option);
  void buildOptions();
  void buildSummary();
  void place(bool animate);
  void listMoved();

  bool disableSubscription_;
  Clock* clock_;
  ExpandedOption expandedOption_;
  bool loading_ = false;
  bool proActive_ = false;
  bool scrolling_ = false;
  bool summaryExpanded_ = false;
  Debouncer scrollDebouncer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QWidget* column_ = nullptr;
  ScrollView* list_ = nullptr;
  QWidget* options_ = nullptr;
  QWidget* scrim_ = nullptr;
  QWidget* summary_ = nullptr;
  QObject* fadeIn_ = nullptr;
  QPointer<CustomExpandablePanel> subPanel_;
  QPointer<CustomExpandablePanel> onePanel_;
  QeltButton* pay_ = nullptr;
  Subscription moved_;
};

}  // namespace zorva
