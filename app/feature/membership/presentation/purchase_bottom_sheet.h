#pragma once
// The purchase page. At desktop width it is the desktop subscription view,
// whose plan actions remember the plan and open the web site signed in; no
// purchase happens in the application there. Narrower windows get the
// scrolling page with banner, plans, benefits and notes, and the purchase
// bar whose action follows the user's payment capability.
#include <QWidget>
#include <memory>
#include <optional>

#include "core/logger/logger.h"
#include "core/util/throttler.h"
#include "feature/membership/data/plan_data.h"
#include "feature/membership/presentation/purchase_bottom_bar.h"
#include "feature/user/data/user_model.h"
#include "platform/state/consumer_widget.h"
#include "platform/stream/subscription.h"
#include "platform/time/clock.h"

namespace zorva {

class ProviderContainer;
class DesktopSubscriptionView;
class PurchaseAnimatedAppBar;
class PurchaseBanner;
class ScrollView;

// Selects the given plan (if any), then opens the landing page signed in
// without waiting for it.
void handleDesktopPlanAction(ProviderContainer& container, const std::optional<PlanData>& plan);

QWidget* buildDesktopPurchasePage(ProviderContainer& container);

// What the purchase bar does for a payment capability, by its position in
// the enumeration: anything after customerPortalOnly counts as blocked.
enum class PurchaseAction { checkout, oneTimeCheckout, billingPortal, blockedNotice };
PurchaseAction purchaseActionFor(PaymentCapability capability);

// A progress window of the header effects: 0 before `start`, 1 after
// `start + window`, linear between.
double scrollTriggerProgress(double offset, double start, double window);

class PurchaseBottomSheet : public ConsumerWidget, public PresLogger<PurchaseBottomSheet> {
 public:
  static constexpr double kHeaderWindow = 24;
  static constexpr double kIconWindow = 74;

  explicit PurchaseBottomSheet(ProviderContainer& container, QWidget* parent = nullptr,
                               Clock& clock = Clock::system());
  ~PurchaseBottomSheet() override;

  bool isDesktopLayout() const { return desktop_; }
  double bannerHeight() const { return bannerHeight_; }
  // The scroll offset at which the banner's bottom meets the app bar's, once
  // the listeners are in.
  std::optional<double> headerBase() const { return base_; }
  bool listenersInstalled() const { return !listeners_.empty(); }
  double headerProgress() const { return header_; }
  double iconProgress() const { return icon_; }
  bool isHeaderOpaque() const { return opaque_; }
  bool isScrolling() const { return scrolling_; }
  ScrollView* scrollView() const { return scroll_; }
  PurchaseBottomBar* bar() const { return bar_; }
  // The bar acts on a user record (not the stand-in while none came yet).
  bool userRecordShown() const { return userState_ == UserState::ready; }
  PurchaseAnimatedAppBar* appBar() const { return appBar_; }

 protected:
  void build() override;
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  enum class UserState { waiting, ready, failed };
  void buildNarrow();
  void installListeners();
  void headerTrigger(double start);
  void iconTrigger(double start);
  void scrollListener();
  void updateStatusBarIcons();
  void updateBar();
  void place();
  void capabilityAction(PaymentCapability capability);

  Clock* clock_;
  double bannerHeight_;
  bool desktop_ = false;
  bool firstFrameSeen_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  DesktopSubscriptionView* desktopView_ = nullptr;
  QWidget* narrow_ = nullptr;
  ScrollView* scroll_ = nullptr;
  PurchaseBottomBar* bar_ = nullptr;
  PurchaseAnimatedAppBar* appBar_ = nullptr;
  Debouncer debouncer_;
  Timer firstFrameTimer_;
  std::vector<Subscription> listeners_;
  Subscription artworkListener_;
  PurchaseBanner* banner_ = nullptr;
  std::optional<double> base_;
  double header_ = 0;
  double icon_ = 0;
  bool opaque_ = false;
  bool scrolling_ = false;
  UserState userState_ = UserState::waiting;
  std::optional<UserModel> user_;
  Subscription userSubscription_;
};

}  // namespace zorva
