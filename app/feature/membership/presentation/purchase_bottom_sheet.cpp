/*
 * Builds the purchase page in one of two layouts chosen by window width: a desktop view, or a
 * scrolling page with an app bar at the top and a purchase bar at the bottom. Each view is created
 * when first needed and kept for later switches. The scroll offset drives the app bar's progress
 * values, the bar's rule and the repainting of the artwork. User records and the selected plan
 * meet in updateBar, which hands the bar its state and action. Callbacks that may run after the
 * page is gone check alive_ or a QPointer first.
 */
#include "feature/membership/presentation/purchase_bottom_sheet.h"

#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/text/app_text.h"
#include "core/dialog/qelt_dialog.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/external_links.h"
#include "feature/membership/presentation/desktop_subscription_view.h"
#include "feature/membership/presentation/purchase_animated_app_bar.h"
#include "feature/membership/presentation/purchase_banner.h"
#include "feature/membership/presentation/purchase_feature_list.h"
#include "feature/membership/presentation/purchase_tips_card.h"
#include "feature/membership/presentation/stripe_api_bottom_sheet.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "feature/membership/presentation/subscription_plan_selector.h"
#include "feature/transfer_code/presentation/transfer_code_website_launcher.h"
#include "feature/user/data/user_service.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

namespace {

constexpr int kPbsMargin = 20;
// Room after the last item, because the purchase bar lies over the bottom of the scroll view and
// would otherwise cover it.
constexpr int kPbsEndGap = 132;

QString pbsProgressText(double v) { return QString::number(v); }

// The window the page shows in. A page the router builds has no parent yet:
// it will show in the application's window.
QSizeF pbsWindowSize(const QWidget* page) {
  // A widget without a parent is its own window, so a difference here means the page already sits
  // inside one. Otherwise the active window is tried, then a visible top-level widget other than
  // the page, whose own size says nothing yet.
  if (page->window() != page) return QeltWindowSizeClass::fromContext(page).size;
  if (const QWidget* active = QApplication::activeWindow()) return QSizeF(active->size());
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != page) return QSizeF(w->size());
  return QeltWindowSizeClass::fromContext(nullptr).size;
}

bool pbsDesktop(const QWidget* page) { return QeltWindowSizeClass::fromSize(pbsWindowSize(page)).isDesktopWidth(); }

QLabel* pbsLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent, {.wordWrap = true});
}

// A text inside the page's side margins.
QWidget* pbsInset(QWidget* child, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* l = new QVBoxLayout(holder);
  l->setContentsMargins(kPbsMargin, 0, kPbsMargin, 0);
  l->addWidget(child);
  return holder;
}

// The coroutine keeps only the pointer, so the container must outlive the task; the page itself
// may go away meanwhile.
QCoro::Task<> pbsOpenPortal(ProviderContainer* container) {
  // The controller reports its own failures.
  co_await container->read(stripeControllerProvider.notifier())->createPortalSession();
}

}  // namespace

namespace {

// The launcher falls back to the home page by itself; when that does not open
// either, the user is told, as after any failed launch of a payment page.
QCoro::Task<> pbsOpenLanding(ProviderContainer* container) {
  const auto translations = container->read(translationsProvider);
  bool opened = false;
  // An exception and a false result end alike, with the toast below. It is shown without a widget,
  // since this task holds no page that could serve as one.
  try {
    opened = co_await TransferCodeWebsiteLauncher::open(ExternalLinks().index(), translations->meta().locale,
                                                        container, TransferCodeWebsiteTarget::landing,
                                                        container->read(stripeUrlLauncherProvider));
  } catch (...) {
    opened = false;
  }
  if (!opened) showErrorToastNoContext(translations->pages().purchase().errors().openUrlFailed());
}

}  // namespace

void handleDesktopPlanAction(ProviderContainer& container, const std::optional<PlanData>& plan) {
  if (plan) container.read(stripeControllerProvider.notifier())->select(*plan);
  // Not awaited: the page stays usable while the browser opens.
  startTask("purchase_bottom_sheet: open", pbsOpenLanding(&container));
}

QWidget* buildDesktopPurchasePage(ProviderContainer& container) {
  // The callback keeps the container's address, so the container must outlive the returned view.
  ProviderContainer* c = &container;
  return new DesktopSubscriptionView(container,
                                     [c](const std::optional<PlanData>& plan) { handleDesktopPlanAction(*c, plan); });
}

PurchaseAction purchaseActionFor(PaymentCapability capability) {
  const int at = enumIndex(capability);
  if (at == enumIndex(PaymentCapability::full)) return PurchaseAction::checkout;
  if (at == enumIndex(PaymentCapability::onetimeOnly)) return PurchaseAction::oneTimeCheckout;
  if (at == enumIndex(PaymentCapability::customerPortalOnly)) return PurchaseAction::billingPortal;
  return PurchaseAction::blockedNotice;
}

// With start 100 and window 24, an offset of 106 gives 0.25, 100 gives 0 and 124 gives 1. The
// window must be above zero, because an offset equal to start reaches the division.
double scrollTriggerProgress(double offset, double start, double window) {
  if (offset < start) return 0;
  if (offset > start + window) return 1;
  return (offset - start) / window;
}

// The banner takes three tenths of the window's height, 240 in a window 800 high. A given parent
// supplies that window, otherwise pbsWindowSize looks for one. The layout stays empty until build
// has chosen a view.
PurchaseBottomSheet::PurchaseBottomSheet(ProviderContainer& container, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent),
      clock_(&clock),
      // Fixed for the life of the page, also across resizes.
      bannerHeight_(0.3 * (parent ? QeltWindowSizeClass::fromContext(parent).size : pbsWindowSize(this)).height()),
      debouncer_(Milliseconds(100), clock) {
  setObjectName("purchase");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// Callbacks hold their own share of the alive_ flag, so they can still read it after the page's
// memory is gone. It is cleared first, before the listeners and the debouncer are let go.
PurchaseBottomSheet::~PurchaseBottomSheet() {
  *alive_ = false;
  listeners_.clear();
  debouncer_.dispose();
}

void PurchaseBottomSheet::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  // A page can be shown many times; without this guard each showing would start the timer again
  // and add a second set of listeners.
  if (firstFrameSeen_) return;
  firstFrameSeen_ = true;
  auto alive = alive_;
  // After the first frame, once the app bar has its height: only narrow
  // pages get the scroll effects, and only now.
  firstFrameTimer_ = clock_->startTimer(Milliseconds(100), [this, alive] {
    if (!*alive || desktop_ || !scroll_) return;
    installListeners();
  });
}

// With a banner of 240 and an app bar of 56 the base is 184: the header runs from offset 196 to
// 220 and the icon from 168 to 242. The thresholds are captured by value, so a later change of the
// app bar's height does not move them.
void PurchaseBottomSheet::installListeners() {
  const double a = appBar_->height();
  const double d = bannerHeight_ - a;
  base_ = d;
  auto& engine = scroll_->engine();
  listeners_.push_back(engine.addListener([this, d] { headerTrigger(d + 12); }));
  listeners_.push_back(engine.addListener([this, d] { iconTrigger(d - 16); }));
  listeners_.push_back(engine.addListener([this] { scrollListener(); }));
}

void PurchaseBottomSheet::headerTrigger(double start) {
  const double next = scrollTriggerProgress(scroll_->engine().pixels(), start, kHeaderWindow);
  // Outside its window the progress stays at 0 or 1, so most of a long scroll ends here without
  // touching the app bar.
  if (next == header_) return;
  header_ = next;
  updateStatusBarIcons();
  logger().debug("animationController: " + pbsProgressText(next));
  appBar_->setProgress(header_, icon_);
}

void PurchaseBottomSheet::iconTrigger(double start) {
  const double next = scrollTriggerProgress(scroll_->engine().pixels(), start, kIconWindow);
  if (next == icon_) return;
  icon_ = next;
  logger().debug("iconAnimationController: " + pbsProgressText(next));
  // Both triggers send the pair, so the app bar gets the latest value of the other one as well.
  appBar_->setProgress(header_, icon_);
}

void PurchaseBottomSheet::scrollListener() {
  // Only while a drag, fling or wheel moves the page; jumps do not count.
  if (!scroll_->engine().isScrolling()) return;
  // The flag rises on the first moving step and falls in the debounced callback, so the bar is
  // updated at the two edges and not on each step.
  if (!scrolling_) {
    scrolling_ = true;
    updateBar();
  }
  auto alive = alive_;
  debouncer_.call([this, alive] {
    if (!*alive) return;
    scrolling_ = false;
    updateBar();
  });
}

void PurchaseBottomSheet::updateStatusBarIcons() {
  // The exact comparison holds because scrollTriggerProgress returns a literal 1 past the window;
  // anything short of that counts as not opaque.
  const bool opaque = header_ == 1.0;
  if (opaque == opaque_) return;
  opaque_ = opaque;
  appBar_->setHeaderOpaque(opaque_);
}

void PurchaseBottomSheet::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // Only a crossing of the desktop width needs a build. Placement runs on each resize, because the
  // two bars are positioned by hand and no layout moves them.
  if (pbsDesktop(this) != desktop_) requestBuild();
  place();
}

void PurchaseBottomSheet::paintEvent(QPaintEvent*) {
  if (desktop_) return;
  // Overscroll shows black past the top and white past the bottom.
  QPainter p(this);
  p.fillRect(QRect(0, 0, width(), height() / 2), Qt::black);
  // Taking the remainder instead of a second half leaves no gap at odd heights: 801 splits into
  // 400 and 401.
  p.fillRect(QRect(0, height() / 2, width(), height() - height() / 2), Qt::white);
  // The banner's pictures reach above its top edge; painted here they stay
  // whole when the page bounces past its top.
  if (banner_ && narrow_ && narrow_->isVisible())
    paintPurchaseBannerArtwork(p, QRectF(banner_->mapTo(this, QPoint(0, 0)), QSizeF(banner_->size())));
}

void PurchaseBottomSheet::build() {
  const auto t = watch(translationsProvider);
  // Watched, not just read, so that a newly selected plan leads to another build and reaches the
  // bar through updateBar.
  const PlanData plan = watch(stripeControllerProvider);
  desktop_ = pbsDesktop(this);
  if (desktop_) {
    if (!desktopView_) {
      ProviderContainer* c = &container();
      desktopView_ = new DesktopSubscriptionView(
          container(), [c](const std::optional<PlanData>& p) { handleDesktopPlanAction(*c, p); }, this);
      layout()->addWidget(desktopView_);
    }
    // Hidden rather than deleted, so a window that is widened and narrowed again gets the same
    // scrolling page back.
    if (narrow_) narrow_->hide();
    desktopView_->show();
    return;
  }
  if (desktopView_) desktopView_->hide();
  if (!narrow_) buildNarrow();
  narrow_->show();
  appBar_->setTitle(t->pages().purchase().title());
  // buildNarrow runs only once, so a change of language reaches these two labels here, by object
  // name. The feature list watches the translations itself.
  if (auto* l = narrow_->findChild<QLabel*>("purchase.title")) l->setText(t->pages().purchase().title());
  if (auto* l = narrow_->findChild<QLabel*>("purchase.desc")) l->setText(t->pages().purchase().desc());
  updateBar();
  place();
}

// Creates the scrolling page once, on the first narrow build. The bars come after the content and
// the user subscription last, so that bar_ exists when a record arrives and updateBar runs.
void PurchaseBottomSheet::buildNarrow() {
  const auto& text = textOf(this);
  const auto& colors = colorsOf(this);
  narrow_ = new QWidget(this);
  narrow_->setObjectName("purchase.narrow");
  auto* frame = new QVBoxLayout(narrow_);
  frame->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScrollView(narrow_, *clock_);
  scroll_->setObjectName("purchase.scroll_view");
  scroll_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  frame->addWidget(scroll_);

  auto* content = new QWidget();
  content->setObjectName("purchase.content");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  banner_ = new PurchaseBanner(bannerHeight_, content, *clock_);
  // The page paints the artwork in its own paintEvent, so the banner must stay unpainted for it to
  // show through.
  banner_->setPaintsArtwork(false);
  column->addWidget(banner_);
  auto* block = new QWidget(content);
  block->setObjectName("purchase.stripe_content");
  // The page behind is black in its upper half and carries the artwork, so the block needs a white
  // ground of its own to cover both as it scrolls up.
  block->setAutoFillBackground(true);
  QPalette pal = block->palette();
  pal.setColor(QPalette::Window, Qt::white);
  block->setPalette(pal);
  auto* items = new QVBoxLayout(block);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(0);
  // The ten items of the content block, in order.
  const auto t = container().read(translationsProvider);
  items->addSpacing(20);
  auto* title = pbsLabel(t->pages().purchase().title(), text.heading1, colors.textPrimary, block);
  title->setObjectName("purchase.title");
  items->addWidget(pbsInset(title, block));
  items->addSpacing(8);
  auto* desc = pbsLabel(t->pages().purchase().desc(), text.body, colors.textSecondary, block);
  desc->setObjectName("purchase.desc");
  items->addWidget(pbsInset(desc, block));
  items->addSpacing(28);
  items->addWidget(new SubscriptionPlanSelector(container(), block));
  items->addWidget(new PurchaseFeatureList(container(), block));
  items->addSpacing(24);
  items->addWidget(new PurchaseTipsCard(container(), block));
  items->addSpacing(28);
  items->addSpacing(kPbsEndGap);
  column->addWidget(block);
  scroll_->setContent(content);
  layout()->addWidget(narrow_);
  // What the pictures cover above the banner moves with the offset.
  artworkListener_ = scroll_->engine().addListener([this] {
    if (!banner_ || !scroll_) return;
    // The banner is the first item of the content, so its top is the scroll view's top less the
    // offset. With a banner of 240, offset 100 gives a bottom of 141 and repaints that strip;
    // offset 300 gives -59 and repaints nothing.
    const double top = scroll_->mapTo(this, QPoint(0, 0)).y() - scroll_->engine().pixels();
    const int bottom = static_cast<int>(std::ceil(top + bannerHeight_)) + 1;
    if (bottom > 0) update(QRect(0, 0, width(), bottom));
  });

  // Both bars are children of the page and not of narrow_, so they stay put while the content
  // scrolls beneath them.
  bar_ = new PurchaseBottomBar(container(), this, *clock_);
  appBar_ = new PurchaseAnimatedAppBar(container(), this, *clock_);

  // The bar follows the user record as the service reports it.
  auto service = container().read(userServiceProvider);
  auto alive = alive_;
  userSubscription_ = service->watchUser().listen(
      [this, alive](const Result<UserModel>& r) {
        if (!*alive) return;
        if (r.isError()) {
          userState_ = UserState::failed;
          // The old record is dropped on failure, so its capability can no longer decide what a
          // press does. An exception from the stream is handled the same way.
          user_.reset();
        } else {
          userState_ = UserState::ready;
          user_ = r.valueOrNull();
        }
        updateBar();
      },
      [this, alive](std::exception_ptr) {
        if (!*alive) return;
        userState_ = UserState::failed;
        user_.reset();
        updateBar();
      });
}

// Composes the bar's whole state anew from the scroll flag, the selected plan and the user record.
// It returns early while no narrow page has been built. Until a record arrives the defaults stand,
// which means full capability: the button shows the purchase label and a press does nothing.
void PurchaseBottomSheet::updateBar() {
  if (!bar_) return;
  PurchaseBarState s;
  s.isScrolling = scrolling_;
  s.selectedMembershipType = container().read(stripeControllerProvider).membershipType;
  std::function<void()> action;
  // The bar stores the action, so it must not rely on the page by a bare pointer; the QPointer
  // turns null when the page is destroyed.
  QPointer<PurchaseBottomSheet> self(this);
  if (userState_ == UserState::ready && user_) {
    s.paymentCapability = user_->paymentCapability;
    s.activeSubscriptionType = user_->activeSubscriptionType;
    s.isSubscriptionActive = user_->isSubscriptionActive;
    s.currMembershipLineType = user_->currMembershipLineType;
    // Copied into the action, so a press uses the capability from the record the bar is showing.
    // The next record replaces the action along with the state.
    const PaymentCapability capability = user_->paymentCapability;
    action = [self, capability] {
      if (self) self->capabilityAction(capability);
    };
  } else if (userState_ == UserState::failed) {
    // After a failure the button stays enabled with the default state, and pressing it explains
    // the problem instead of opening a payment.
    ProviderContainer* c = &container();
    action = [self, c] {
      if (self) showErrorToast(c->read(translationsProvider)->pages().purchase().errors().genericError(), self);
    };
  } else {
    action = [] {};
  }
  bar_->setState(s, std::move(action));
}

void PurchaseBottomSheet::capabilityAction(PaymentCapability capability) {
  ProviderContainer* c = &container();
  switch (purchaseActionFor(capability)) {
    case PurchaseAction::checkout:
    case PurchaseAction::oneTimeCheckout: {
      // The only difference between the two checkouts: a one-time user gets true here, a user with
      // full capability gets false.
      const bool disable = purchaseActionFor(capability) == PurchaseAction::oneTimeCheckout;
      showStripeApiBottomSheet(
          this, [c](QWidget*, bool disableSubscription) -> QWidget* {
            return new StripeApiBottomSheet(*c, disableSubscription);
          },
          disable);
      return;
    }
    case PurchaseAction::billingPortal:
      // Started detached so the press returns at once; the task is given the container and not the
      // page.
      startTask("purchase_bottom_sheet: pbsOpenPortal", pbsOpenPortal(c));
      return;
    case PurchaseAction::blockedNotice: {
      const auto t = c->read(translationsProvider);
      const auto& b = t->pages().purchase().blocked();
      startTask("purchase_bottom_sheet: showQeltDialog",
                showQeltDialog(this, *c, b.description(), b.title(), b.confirm()));
      return;
    }
  }
}

// Lays the two bars over the narrow page. It needs bar_ and appBar_, which buildNarrow creates
// before build calls this.
void PurchaseBottomSheet::place() {
  if (!narrow_ || desktop_) return;
  const int barHeight = bar_->sizeHint().height();
  // With a page 800 high and a hint of 70 the bar starts at y = 730. Raising it keeps it above the
  // scrolling page, which shares the same parent.
  bar_->setGeometry(0, height() - barHeight, width(), barHeight);
  bar_->raise();
  // Only the width follows the page; the app bar keeps the height it already has.
  appBar_->setGeometry(0, 0, width(), appBar_->height());
  appBar_->raise();
}

}  // namespace zorva
