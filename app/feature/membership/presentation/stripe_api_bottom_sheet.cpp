/*
 * Shows the checkout sheet in three layers: a column with the close button and the scrolling
 * payment options, a scrim, and an order summary at the bottom. Each build makes the options and
 * the summary's content anew, while the payment panels, the scrim and the summary panel stay, so
 * their animations carry on. place() sets all geometry by hand from the summary's animated look.
 * Choosing an option, expanding the summary and paying each change a member and then ask for a
 * build. Payment runs in a coroutine that may outlive the sheet and checks for that after its
 * wait.
 */
#include "feature/membership/presentation/stripe_api_bottom_sheet.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/sheet/auto_renew_policy_bottom_sheet.h"
#include "component/text/app_text.h"
#include "component/text/inline_text_view.h"
#include "components/display/zorva_card.h"
#include "components/modal/zorva_dialog.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/presentation/custom_expandable_panel.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_curves.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

namespace {

constexpr QRgb kSabCard = 0xFFF9F9F9;
constexpr QRgb kSabDivider = 0xFFE7E6EA;
constexpr QRgb kSabDisabled = 0xFFA8A7B0;
constexpr int kSabMargin = 20;

// A picture of the bundle at a fixed size.
class SabPicture : public QWidget {
 public:
  SabPicture(const AssetGenImage& image, QSize size, QWidget* parent)
      : QWidget(parent), pm_(image.resource()) {
    setFixedSize(size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture that failed to load leaves its place empty but keeps its fixed size, so the row
    // does not shift.
    if (!pm_.isNull()) p.drawPixmap(rect(), pm_);
  }

 private:
  QPixmap pm_;
};

// A rounded box on the card background, or a plain fill.
class SabBox : public QWidget {
 public:
  SabBox(QColor fill, double radius, QWidget* parent = nullptr)
      : QWidget(parent), fill_(fill), radius_(radius) {}
  std::function<void()> onBackgroundTap;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.fillPath(path, fill_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (onBackgroundTap && rect().contains(e->position().toPoint())) onBackgroundTap();
  }

 private:
  QColor fill_;
  double radius_;
};

// The scrim over the options while the summary is expanded; its shade
// comes and goes over 180 ms.
class SabScrim : public QWidget {
 public:
  // The scrim covers the options even while it is invisible, so its mouse handling has to be
  // switched along with its shade; setShown() does both.
  explicit SabScrim(QWidget* parent) : QWidget(parent) {
    setObjectName("stripe_sheet.scrim");
    shade_.setDuration(180);
    connect(&shade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      alpha_ = v.toDouble();
      update();
    });
  }
  std::function<void()> onTap;
  void setShown(bool shown) {
    // At rest in the wanted state there is nothing to animate, but the mouse attribute is still
    // set. The first build comes through here with false, and without that line the invisible
    // scrim would keep taps from the options.
    if (shown == shown_ && shade_.state() != QAbstractAnimation::Running) {
      setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
      return;
    }
    shown_ = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    const double target = shown ? 0.5 : 0;
    shade_.stop();
    if (ui::ZorvaThemeHost::instance().disableAnimations()) {
      alpha_ = target;
      update();
      return;
    }
    // The fade starts from the current shade and not from the far end. Closing at 0.2 on the way
    // up runs from 0.2 to 0, with no jump.
    shade_.setStartValue(alpha_);
    shade_.setEndValue(target);
    shade_.start();
  }
  double shade() const { return alpha_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The full shade of 0.5 gives an alpha of 127.5, rounded to 128. At zero nothing is painted.
    if (alpha_ > 0) QPainter(this).fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(alpha_ * 255))));
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    // Checked besides the mouse attribute, so a release that still arrives while the scrim fades
    // out does not close the summary again.
    if (shown_ && onTap) onTap();
  }

 private:
  bool shown_ = false;
  double alpha_ = 0;
  QVariantAnimation shade_;
};

// The look the summary panel moves between: its height, top corners and
// top rule (transparent when expanded).
struct SabSummaryLook {
  double height = 0;
  double radius = 0;
  QColor rule = Qt::transparent;
};

// The white summary panel: square with a top rule when collapsed, rounded
// top corners when expanded; size and decoration change over 180 ms (ease
// out). The content stands at the top, clipped to the panel.
class SabSummary : public QWidget {
 public:
  explicit SabSummary(QWidget* parent) : QWidget(parent) {
    setObjectName("stripe_sheet.summary");
    morph_.setDuration(180);
    // The animation always runs from 0 to 1; the real end points lie in from_ and to_. That lets
    // one progress value move the height, the radius and the rule together.
    morph_.setEasingCurve(ui::easeOut());
    morph_.setStartValue(0.0);
    morph_.setEndValue(1.0);
    connect(&morph_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      const double t = v.toDouble();
      // Plain linear mixing, as the easing is already in the progress value. From 120 to 320 at
      // 0.25 the height is 170.
      auto mix = [t](double a, double b) { return a + (b - a) * t; };
      look_.height = mix(from_.height, to_.height);
      look_.radius = mix(from_.radius, to_.radius);
      look_.rule = QColor::fromRgbF(static_cast<float>(mix(from_.rule.redF(), to_.rule.redF())),
                                    static_cast<float>(mix(from_.rule.greenF(), to_.rule.greenF())),
                                    static_cast<float>(mix(from_.rule.blueF(), to_.rule.blueF())),
                                    static_cast<float>(mix(from_.rule.alphaF(), to_.rule.alphaF())));
      // The owner has to set the panel's geometry again for the new height; update() alone would
      // repaint at the old size.
      if (onHeight) onHeight();
      update();
    });
  }
  bool expanded = false;
  std::function<void()> onBackgroundTap;
  std::function<void()> onHeight;
  QWidget* body = nullptr;

  const SabSummaryLook& look() const { return look_; }
  bool isMorphing() const { return morph_.state() == QAbstractAnimation::Running; }
  // Brings the panel to the target look, animated or at once. place() calls it on every frame of
  // its own animation through onHeight, so a call with an unchanged target must leave the running
  // animation alone.
  void moveTo(const SabSummaryLook& target, bool animate) {
    // Nothing to do when the target is the one already pursued and is either on its way or
    // reached. A target that matches to_ but not look_, with no animation running, still goes on.
    if (sameLook(target, to_) && (isMorphing() || sameLook(target, look_))) return;
    morph_.stop();
    to_ = target;
    if (!animate || ui::ZorvaThemeHost::instance().disableAnimations()) {
      // onHeight is not called here, as place() reads look() right after moveTo() returns. Another
      // caller would have to set the geometry itself.
      look_ = target;
      update();
      return;
    }
    // Starts from what is on screen now, so a change of direction halfway continues from there.
    from_ = look_;
    morph_.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double r = look_.radius;
    // Only the top corners are rounded, since the panel stands on the sheet's bottom edge.
    if (r > 0) {
      path.moveTo(0, height());
      path.lineTo(0, r);
      path.quadTo(0, 0, r, 0);
      path.lineTo(width() - r, 0);
      path.quadTo(width(), 0, width(), r);
      path.lineTo(width(), height());
      path.closeSubpath();
    } else {
      path.addRect(QRectF(rect()));
    }
    p.fillPath(path, Qt::white);
    // The rule stops short of the rounded corners, where it would stick out of the panel. At
    // radius 0 it spans the full width.
    if (look_.rule.alpha() > 0) p.fillRect(QRectF(r, 0, width() - 2 * r, 1), look_.rule);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // An expanded summary ignores taps on its background; it is closed with its button or through
    // the scrim.
    if (!expanded && onBackgroundTap && rect().contains(e->position().toPoint())) onBackgroundTap();
  }

 private:
  static bool sameLook(const SabSummaryLook& a, const SabSummaryLook& b) {
    // Half a pixel of difference in height does not count as a new look. Radius and colour come
    // from fixed values when a target is set and are compared exactly.
    return std::abs(a.height - b.height) < 0.5 && a.radius == b.radius && a.rule == b.rule;
  }
  SabSummaryLook look_;
  SabSummaryLook from_;
  SabSummaryLook to_;
  QVariantAnimation morph_;
};

// The summary's new controls and content fade in over 120 ms: the close
// button and the arrow evenly, the content easing out.
class SabFadeIn : public QObject {
 public:
  explicit SabFadeIn(QObject* parent) : QObject(parent) {
    anim_.setDuration(120);
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    // The animation itself is linear; apply() bends the progress with each part's own curve, so
    // parts with different easing share one clock.
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toDouble()); });
    connect(&anim_, &QVariantAnimation::finished, this, [this] {
      // The effects are removed at the end, so that finished widgets paint directly again instead
      // of through an offscreen picture.
      for (auto& [w, curve] : parts_)
        if (w) w->setGraphicsEffect(nullptr);
      parts_.clear();
    });
  }
  // Takes the parts of a freshly built summary and drops those of a fade still running, whose
  // widgets belong to the replaced body. The passed widgets must be alive at this point; later
  // steps test each pointer.
  void start(std::vector<std::pair<QPointer<QWidget>, QEasingCurve>> parts) {
    anim_.stop();
    parts_ = std::move(parts);
    if (ui::ZorvaThemeHost::instance().disableAnimations()) {
      parts_.clear();
      return;
    }
    for (auto& [w, curve] : parts_) {
      auto* effect = new QGraphicsOpacityEffect(w);
      // Set to zero at once, so the part does not flash at full strength before the first frame.
      effect->setOpacity(0);
      w->setGraphicsEffect(effect);
    }
    anim_.start();
  }
  bool isRunning() const { return anim_.state() == QAbstractAnimation::Running; }

 private:
  void apply(double t) {
    for (auto& [w, curve] : parts_) {
      // The summary may be rebuilt during the fade, which deletes the widgets of the old body.
      if (!w) continue;
      if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()))
        e->setOpacity(curve.valueForProgress(t));
    }
  }
  std::vector<std::pair<QPointer<QWidget>, QEasingCurve>> parts_;
  QVariantAnimation anim_;
};

// Wrapping text; the layouts size it by its height for the width.
QLabel* sabText(const QString& text, const AppTextStyle& style, QWidget* parent = nullptr) {
  auto* l = new QLabel(text, parent);
  // Shows translated texts literally; by default QLabel would read tags in them as markup.
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  // Wrapping gives the label a height that depends on its width, which is what place() asks the
  // summary's layout about. One-line texts switch it off afterwards.
  l->setWordWrap(true);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, style.color.value_or(Qt::black));
  l->setPalette(p);
  return l;
}

QWidget* sabCardRow(const Translations& t, const AppTextStyle& style) {
  auto* box = new QWidget();
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  row->addWidget(new SvgImage(assets::svg::creditCard, QSizeF(36, 36), std::nullopt, box));
  row->addWidget(sabText(t.pages().purchase().stripe().creditCard(), style, box), 1, Qt::AlignVCenter);
  column->addLayout(row);
  auto* logos = new QHBoxLayout();
  logos->setSpacing(6);
  for (const AssetGenImage& logo :
       {assets::images::visa, assets::images::mastercard, assets::images::discover, assets::images::amex,
        assets::images::jcb, assets::images::union_})
    logos->addWidget(new SabPicture(logo, QSize(36, 28), box));
  // Takes the spare width, so the logos stay together at the left.
  logos->addStretch(1);
  column->addLayout(logos);
  return box;
}

// Puts the content of an expanded panel on the grey rounded card. The layout makes the box the
// parent of the inner widget, so the caller has just the box to hand on.
QWidget* sabBody(QWidget* inner) {
  auto* box = new SabBox(QColor::fromRgba(kSabCard), 12);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(inner);
  return box;
}

QWidget* sabRule() {
  auto* rule = new SabBox(QColor::fromRgba(kSabDivider), 0);
  rule->setFixedHeight(1);
  return rule;
}

// Makes the close button for both the sheet and the expanded summary; they differ only in the
// action. Taps are throttled to one in 500 ms.
QeltIconButton* sabCloseButton(std::function<void()> onTap, QWidget* parent, Clock& clock) {
  QeltIconButtonParams bp;
  bp.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  bp.backgroundColor = Qt::transparent;
  bp.hoverColor = Qt::transparent;
  bp.pressedColor = QColor(0xFFE7E6EA);
  bp.hapticType = HapticFeedbackType::lightImpact;
  bp.throttleDuration = Milliseconds(500);
  bp.onTap = std::move(onTap);
  return new QeltIconButton(bp, parent, clock);
}

// The close button's row: 60 high, the button shifted 4 to the left.
QHBoxLayout* sabCloseRow(QeltIconButton* button) {
  auto* row = new QHBoxLayout();
  row->setContentsMargins(-4, 0, 0, 0);
  row->addWidget(button, 0, Qt::AlignVCenter);
  row->addStretch(1);
  return row;
}

}  // namespace

QString checkoutAmountText(double price) { return QString::number(price, 'f', 2); }

// Spreads the price evenly over the plan's months: 99.99 over 12 is 8.3325, shown as "8.33". The
// month count must not be zero, as a floating-point division by zero would show up as "inf".
QString checkoutMonthlyAmountText(const PlanData& plan) {
  return QString::number(plan.price / static_cast<double>(plan.monthNum()), 'f', 2);
}

// Whole years come first: 24 gives the year text with 2, and 12 gives it with 1. Then 3 gives the
// quarter text, and any other number falls through to the month text.
QString checkoutPlanLengthText(const Translations& t, int monthNum) {
  if (monthNum >= 12 && monthNum % 12 == 0) return t.pages().purchase().stripe().yearPlan(monthNum / 12);
  if (monthNum == 3) return t.pages().purchase().duration().quarter();
  return t.pages().purchase().duration().month();
}

// The plan type is compared exactly, including case, so another spelling of it would hide the
// line.
bool showsUpgradeLine(bool isProActive, const PlanData& plan) {
  return isProActive && plan.planType() == QLatin1String("Premium");
}

// Sets up the parts that last as long as the sheet and leaves all text to build(). Without
// subscriptions the single purchase is open from the start, as choose() will not change the option
// later.
StripeApiBottomSheet::StripeApiBottomSheet(ProviderContainer& container, bool disableSubscription,
                                           QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent),
      disableSubscription_(disableSubscription),
      clock_(&clock),
      expandedOption_(disableSubscription ? ExpandedOption::single : ExpandedOption::subscription),
      scrollDebouncer_(Milliseconds(100), clock) {
  setObjectName("stripe_sheet");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  logger().debug("expandedOption: " + enumText(expandedOption_));
  // Read once; a later change of the user does not move the summary.
  const auto user = container.read(userControllerProvider);
  const UserModel* u = user.valueOrNull();
  // A user that is not loaded yet counts as not active, which leaves out the upgrade line.
  proActive_ = u && u->proStatus == MembershipStatus::active;

  column_ = new QWidget(this);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(kSabMargin, 0, kSabMargin, 0);
  column->setSpacing(0);
  auto* close = sabCloseButton(
      [this] {
        // Does nothing outside a dialog route or once the route is popped, so a second tap while
        // the sheet closes does not pop again.
        if (auto* r = ui::ZorvaDialogRoute::of(this); r && !r->isPopped()) r->pop();
      },
      column_, clock);
  close->setObjectName("stripe_sheet.close");
  close->setAccessibleName(QObject::tr("Close"));
  auto* closeHolder = new QWidget(column_);
  closeHolder->setFixedHeight(60);
  closeHolder->setLayout(sabCloseRow(close));
  close->setParent(closeHolder);
  column->addWidget(closeHolder);
  list_ = new ScrollView(column_, clock);
  list_->setObjectName("stripe_sheet.options_list");
  list_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  column->addWidget(list_, 1);
  moved_ = list_->engine().addListener([this] { listMoved(); });

  auto* scrim = new SabScrim(this);
  scrim->onTap = [this] { setSummaryExpanded(false); };
  scrim_ = scrim;
  auto* summary = new SabSummary(this);
  // Each frame of the panel's animation comes back through place(), which moves the panel's top
  // edge to match the new height.
  summary->onHeight = [this] { place(false); };
  summary_ = summary;
  fadeIn_ = new SabFadeIn(this);
  // Requested last, because build() uses the list, the scrim, the summary and the fade made above.
  requestBuild();
}

// Callbacks that hold a copy of the flag see false from here on and return before they touch the
// sheet. The flag is cleared first and the debouncer disposed after it.
StripeApiBottomSheet::~StripeApiBottomSheet() {
  *alive_ = false;
  scrollDebouncer_.dispose();
}

void StripeApiBottomSheet::listMoved() {
  // Changes of position outside a real scroll do not count, so they leave the summary's rule grey.
  if (!list_->engine().isScrolling()) return;
  // Only the first movement of a scroll changes the rule; the following ones just push back the
  // debounced end.
  if (!scrolling_) {
    scrolling_ = true;
    place(true);
  }
  auto alive = alive_;
  // Runs once the list has been still for 100 ms and lets the rule turn from white back to grey.
  scrollDebouncer_.call([this, alive] {
    if (!*alive) return;
    scrolling_ = false;
    place(true);
  });
}

// Repeated calls with the same value cost no build. Otherwise the rebuild swaps the summary's
// content, moves the panel and switches the scrim.
void StripeApiBottomSheet::setSummaryExpanded(bool expanded) {
  if (summaryExpanded_ == expanded) return;
  summaryExpanded_ = expanded;
  requestBuild();
}

// With subscriptions disabled neither option can be chosen, so the one set in the constructor
// stays. Otherwise the choice is stored at once, while the rebuild waits for the next turn of the
// event loop.
void StripeApiBottomSheet::choose(ExpandedOption option) {
  if (option == ExpandedOption::single && disableSubscription_) return;
  if (option == ExpandedOption::subscription && disableSubscription_) return;
  expandedOption_ = option;
  logger().debug("expandedOption: " + enumText(option));
  // The tapped panel is part of what the build replaces.
  auto alive = alive_;
  QTimer::singleShot(0, this, [this, alive] {
    if (*alive) requestBuild();
  });
}

// Watches both providers here, so that a new language or plan brings a new build; the two builders
// then simply read them. place() comes last, as it measures the summary body that buildSummary()
// has just made.
void StripeApiBottomSheet::build() {
  watch(translationsProvider);
  watch(stripeControllerProvider);
  buildOptions();
  buildSummary();
  static_cast<SabScrim*>(scrim_)->setShown(summaryExpanded_);
  place(true);
}

void StripeApiBottomSheet::buildOptions() {
  const auto t = container().read(translationsProvider);
  const auto& st = t->pages().purchase().stripe();
  const auto& text = textOf(this);
  const auto& colors = colorsOf(this);
  auto* options = new QWidget();
  options->setObjectName("stripe_sheet.options");
  auto* col = new QVBoxLayout(options);
  // Together with the spacing of 88 after the last panel this leaves 208 of empty space, so the
  // last option can be scrolled out from under the summary that covers the bottom of the list.
  col->setContentsMargins(0, 0, 0, 120);
  col->setSpacing(0);
  col->addSpacing(8);
  col->addWidget(sabText(t->pages().membershipTransaction().detail().title(),
                         text.heading2.withColor(colors.textPrimary), options));
  col->addSpacing(8);
  col->addWidget(sabText(st.selectTypeHint(), text.body.withColor(colors.textSecondary), options));
  col->addSpacing(16);

  const AppTextStyle rowStyle = text.body.withColor(colors.textPrimary);
  CustomExpandablePanelParams sub;
  sub.title = st.subscription();
  sub.titleStyle = text.subtitle.withColor(colors.textPrimary);
  sub.icon = {assets::svg::radio, std::nullopt};
  sub.activeIcon = {assets::svg::radioActive, std::nullopt};
  sub.disabledIcon = PanelIcon{assets::svg::radio, QColor::fromRgba(kSabDisabled)};
  // The panels call their child builders on their own, so the builders hold the translations and
  // styles by value and not the locals of this method.
  auto tr = t;
  sub.child = [tr, rowStyle] { return sabBody(sabCardRow(*tr, rowStyle)); };
  sub.disabledChild = [] { return new QWidget(); };
  sub.isExpanded = expandedOption_ == ExpandedOption::subscription;
  sub.disabled = disableSubscription_;
  sub.onTap = [this] { choose(ExpandedOption::subscription); };
  // The panels outlive the list they stand in, so that a change of the
  // chosen option animates from where it was.
  if (subPanel_) {
    subPanel_->setParams(std::move(sub));
  } else {
    subPanel_ = new CustomExpandablePanel(std::move(sub), options);
    subPanel_->setObjectName("stripe_sheet.subscription_panel");
  }
  // Moves the kept panel into the new options widget. This has to happen before setContent()
  // below, or the panel would still be a child of the content being replaced.
  col->addWidget(subPanel_);
  col->addSpacing(12);

  // The hint stands between the two panels and explains the greyed-out subscription, with a link
  // that opens customer service.
  if (disableSubscription_) {
    auto* hint = new QWidget(options);
    hint->setObjectName("stripe_sheet.disabled_hint");
    auto* hl = new QHBoxLayout(hint);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(4);
    hl->addWidget(new SvgImage(assets::svg::stripeDisableInfo, QSizeF(20, 20), std::nullopt, hint), 0,
                  Qt::AlignTop);
    const AppTextStyle small = text.caption.withColor(QColor::fromRgba(kSabDisabled));
    AppTextStyle link = small.withColor(colors.textPrimary);
    link.underline = true;
    ProviderContainer* c = &container();
    auto* line =
        new InlineTextView({{st.disabledHint(), small, std::nullopt, {}},
                            {st.contactSupport(), link, link.withColor(colors.textSecondary),
                             [c] {
                               startTask("stripe_api_bottom_sheet: ContactCustomerServiceRoute{}.",
                                         ContactCustomerServiceRoute{}.push(*c->read(routerProvider)));
                             }}},
                           hint);
    line->setObjectName("stripe_sheet.disabled_hint.text");
    hl->addWidget(line, 1);
    col->addWidget(hint);
    col->addSpacing(12);
  }

  CustomExpandablePanelParams one;
  one.title = st.singlePurchase();
  one.titleStyle = text.subtitle.withColor(colors.textPrimary);
  one.icon = {assets::svg::radio, std::nullopt};
  one.activeIcon = {assets::svg::radioActive, std::nullopt};
  const AppTextStyle methodStyle = text.subtitle.withColor(colors.textPrimary);
  one.child = [tr, rowStyle, methodStyle] {
    auto* inner = new QWidget();
    auto* l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(sabCardRow(*tr, rowStyle));
    l->addWidget(sabRule());
    const auto& s = tr->pages().purchase().stripe();
    for (const auto& [image, label] :
         {std::pair{assets::images::alipay, s.alipay()}, std::pair{assets::images::wechat, s.wechat()}}) {
      auto* row = new QHBoxLayout();
      row->setSpacing(8);
      row->addWidget(new SabPicture(image, QSize(24, 24), inner));
      row->addWidget(sabText(label, methodStyle, inner), 1, Qt::AlignVCenter);
      l->addLayout(row);
      // The rule goes between the two methods and not below the last one, which the image path
      // tells apart.
      if (image.path == assets::images::alipay.path) l->addWidget(sabRule());
    }
    return sabBody(inner);
  };
  one.isExpanded = expandedOption_ == ExpandedOption::single;
  one.onTap = [this] {
    if (!disableSubscription_) choose(ExpandedOption::single);
  };
  if (onePanel_) {
    onePanel_->setParams(std::move(one));
  } else {
    onePanel_ = new CustomExpandablePanel(std::move(one), options);
    onePanel_->setObjectName("stripe_sheet.single_panel");
  }
  col->addWidget(onePanel_);
  col->addSpacing(88);
  // The list gets new content on every build, even when only the loading state changed. The
  // position is taken before and restored after, so a list scrolled to 140 stays at 140 and does
  // not start over at the top.
  const double keep = list_->engine().pixels();
  list_->setContent(options);
  options_ = options;
  list_->engine().jumpTo(keep);
}

void StripeApiBottomSheet::buildSummary() {
  const auto t = container().read(translationsProvider);
  const PlanData plan = container().read(stripeControllerProvider);
  const auto& st = t->pages().purchase().stripe();
  const auto& text = textOf(this);
  const auto& colors = colorsOf(this);
  auto* s = static_cast<SabSummary*>(summary_);
  // False on the first build, when there is no body, and on builds caused by a new plan, option or
  // loading state. Only a real change between collapsed and expanded fades the content in.
  const bool toggled = s->body && s->expanded != summaryExpanded_;
  s->expanded = summaryExpanded_;
  s->onBackgroundTap = [this] {
    // The panel itself gives no feedback, so the haptic is played here. The arrow and the close
    // button bring their own through hapticType.
    startTask("stripe_api_bottom_sheet: container",
              container().read(hapticServiceProvider.notifier())->lightImpact());
    setSummaryExpanded(true);
  };
  // Out of the panel at once, deleted once the event that got here is done.
  if (QWidget* old = s->body) {
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
  auto* body = new QWidget(summary_);
  body->setObjectName("stripe_sheet.summary.body");
  body->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  s->body = body;
  // What changes with the state fades in.
  std::vector<std::pair<QPointer<QWidget>, QEasingCurve>> fresh;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(kSabMargin, 12, kSabMargin, 12);
  col->setSpacing(0);
  const QString optionTitle =
      expandedOption_ == ExpandedOption::subscription ? st.subscription() : st.singlePurchase();
  // Collapsed, the body shows a title with an arrow and the total. Expanded, it shows the close
  // button, the plan, its price and possibly the upgrade line. The pay button and the agreement
  // follow in both cases.
  if (!summaryExpanded_) {
    auto* header = new QWidget(body);
    header->setFixedHeight(44);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* title = sabText(st.orderSummary(), text.title.withColor(colors.textPrimary), header);
    // Lets a tap on the title fall through to the panel's background, which expands the summary.
    // The total below does the same.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setWordWrap(false);
    hl->addWidget(title, 1, Qt::AlignVCenter);
    QeltIconButtonParams ap;
    ap.child = IconSpec{assets::svg::arrowDown, QSizeF(20, 20), std::nullopt};
    ap.backgroundColor = Qt::transparent;
    ap.hoverColor = Qt::transparent;
    ap.hapticType = HapticFeedbackType::lightImpact;
    ap.onTap = [this] { setSummaryExpanded(true); };
    auto* arrow = new QeltIconButton(ap, header, *clock_);
    arrow->setObjectName("stripe_sheet.summary.expand");
    arrow->setAccessibleName(st.orderSummary());
    hl->addWidget(arrow, 0, Qt::AlignVCenter);
    col->addWidget(header);
    fresh.push_back({arrow, QEasingCurve::Linear});
    fresh.push_back({title, ui::easeOut()});
    auto* total = sabText(st.totalAmount(checkoutAmountText(plan.price)),
                          text.body.withColor(colors.textPrimary), body);
    total->setObjectName("stripe_sheet.summary.total");
    total->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(total);
    fresh.push_back({total, ui::easeOut()});
  } else {
    auto* close = sabCloseButton([this] { setSummaryExpanded(false); }, body, *clock_);
    close->setObjectName("stripe_sheet.summary.close");
    close->setAccessibleName(QObject::tr("Close"));
    auto* closeHolder = new QWidget(body);
    closeHolder->setFixedHeight(60);
    closeHolder->setLayout(sabCloseRow(close));
    close->setParent(closeHolder);
    col->addWidget(closeHolder);
    fresh.push_back({closeHolder, QEasingCurve::Linear});
    auto* header = sabText(st.orderSummary(), text.heading2.withColor(colors.textPrimary), body);
    header->setFixedHeight(44);
    col->addWidget(header);
    fresh.push_back({header, ui::easeOut()});
    col->addSpacing(8);
    auto* planLine = sabText(st.planTypeWithName(plan.planType(), optionTitle),
                             text.subtitle.withColor(colors.textPrimary), body);
    planLine->setObjectName("stripe_sheet.summary.plan");
    col->addWidget(planLine);
    fresh.push_back({planLine, ui::easeOut()});
    col->addSpacing(8);
    auto* amounts = new QHBoxLayout();
    // A plan of 12 months at 119.88 reads as one year with 9.99 per month on the left and
    // US$119.88 on the right.
    auto* length = sabText(checkoutPlanLengthText(*t, plan.monthNum()) + " " +
                               st.perMonthAmount(checkoutMonthlyAmountText(plan)),
                           text.body.withColor(colors.textSecondary), body);
    length->setObjectName("stripe_sheet.summary.length");
    amounts->addWidget(length, 1);
    auto* price = sabText("US$" + checkoutAmountText(plan.price),
                          text.body.withWeight(700).withColor(colors.textPrimary), body);
    price->setObjectName("stripe_sheet.summary.price");
    price->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The price stays on one line at its own width; the length text takes the rest and wraps if it
    // has to.
    price->setWordWrap(false);
    amounts->addWidget(price, 0);
    col->addLayout(amounts);
    fresh.push_back({length, ui::easeOut()});
    fresh.push_back({price, ui::easeOut()});
    col->addSpacing(12);
    col->addWidget(sabRule());
    col->addSpacing(12);
    if (showsUpgradeLine(proActive_, plan)) {
      auto* upgrade = sabText(st.upgradeEffectiveHint(plan.planType()),
                              text.caption.withColor(colors.purple500), body);
      upgrade->setObjectName("stripe_sheet.summary.upgrade");
      col->addWidget(upgrade);
      fresh.push_back({upgrade, ui::easeOut()});
      col->addSpacing(8);
    }
  }
  col->addSpacing(12);
  QeltButtonParams bp;
  bp.text = st.confirmAndPay();
  bp.size = ButtonSize::large;
  bp.type = ButtonType::fulfill;
  bp.hapticType = HapticFeedbackType::lightImpact;
  bp.throttleDuration = Milliseconds(500);
  bp.textStyle = text.title.withColor(colors.textInverse);
  // The button is new in every build, so its loading state has to come from the member, or a
  // rebuild during a payment would show it ready again.
  bp.isLoading = loading_;
  bp.onPressed = [this] { startTask("stripe_api_bottom_sheet: handlePayment", handlePayment()); };
  pay_ = new QeltButton(bp, body, *clock_);
  pay_->setObjectName("stripe_sheet.confirm_and_pay");
  pay_->setAccessibleName(st.confirmAndPay());
  col->addWidget(pay_);
  col->addSpacing(8);
  const AppTextStyle muted = text.caption.withColor(colors.textTertiary);
  AppTextStyle link = muted.withColor(QColor(0xFF316EE8));
  link.underline = false;
  const AppTextStyle pressed = link.withColor(QColor(0xFF7FA9F1));
  ProviderContainer* c = &container();
  // The pieces are used in the order 1, 3, 2, with the prefix in front and the terms link at the
  // end. The list has to hold at least four entries, and a translation that reorders them would
  // put titles on the wrong links.
  const auto& modal = t->pages().signUp().modal().content();
  auto* agreement = new InlineTextView(
      {{st.agreeTermsPrefix(), muted, std::nullopt, {}},
       animatedTextSpan(modal.at(1), link, pressed,
                        [c] {
                          startTask("stripe_api_bottom_sheet: TermsOfServiceRoute{}.push(*c-",
                                    TermsOfServiceRoute{}.push(*c->read(routerProvider)));
                        }),
       // Two links in a row would run together in languages that do not
       // bracket their titles.
       {QStringLiteral(" "), muted, std::nullopt, {}},
       animatedTextSpan(modal.at(3), link, pressed,
                        [c] {
                          startTask("stripe_api_bottom_sheet: PrivacyPolicyRoute{}.push(*c->",
                                    PrivacyPolicyRoute{}.push(*c->read(routerProvider)));
                        }),
       {modal.at(2), muted, std::nullopt, {}},
       animatedTextSpan(t->pages().purchase().tips().termsLink(), link, pressed,
                        [this, c] { showAutoRenewPolicyBottomSheet(this, *c); })},
      body);
  agreement->setObjectName("stripe_sheet.agreement");
  agreement->setAlignment(Qt::AlignHCenter);
  col->addWidget(agreement);
  // Shown now, so that the panel's height counts them.
  if (summary_->isVisible()) body->show();
  // Started after all parts exist. On other builds the list is dropped and the content stands at
  // full opacity straight away.
  if (toggled) static_cast<SabFadeIn*>(fadeIn_)->start(std::move(fresh));
}

QSize StripeApiBottomSheet::sizeHint() const {
  // Its children are placed by hand, so no layout speaks for it; the sheet
  // caps this at the height it allows.
  return {kSabMargin * 2, QWIDGETSIZE_MAX / 4};
}

void StripeApiBottomSheet::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // Not animated, so the panel keeps to the bottom edge while the sheet changes size.
  place(false);
}

CustomExpandablePanel* StripeApiBottomSheet::subscriptionPanel() const { return subPanel_; }
CustomExpandablePanel* StripeApiBottomSheet::singlePanel() const { return onePanel_; }

double StripeApiBottomSheet::scrimShade() const { return static_cast<SabScrim*>(scrim_)->shade(); }

// Covers the panel's change of size and the fade of its content, but not the scrim's shade.
bool StripeApiBottomSheet::isSummaryAnimating() const {
  return static_cast<SabSummary*>(summary_)->isMorphing() || static_cast<SabFadeIn*>(fadeIn_)->isRunning();
}

double StripeApiBottomSheet::summaryCornerRadius() const {
  return static_cast<SabSummary*>(summary_)->look().radius;
}

QColor StripeApiBottomSheet::summaryRuleColor() const { return static_cast<SabSummary*>(summary_)->look().rule; }

// Lays out the three layers by hand and gives the summary its new target look. It is called after
// each build, on resizes, when scrolling starts or ends, and on each frame of the summary's
// animation; the frames and resizes pass false.
void StripeApiBottomSheet::place(bool animate) {
  column_->setGeometry(rect());
  scrim_->setGeometry(rect());
  scrim_->raise();
  auto* s = static_cast<SabSummary*>(summary_);
  QLayout* l = s->body ? s->body->layout() : nullptr;
  // Wrapped labels need more height on a narrow sheet, so the layout is asked for its height at
  // the sheet's full width; the side margins are part of that layout. Without a body the height is
  // 0.
  const int natural = !l                       ? 0
                      : l->hasHeightForWidth() ? l->totalHeightForWidth(width())
                                               : l->totalSizeHint().height();
  SabSummaryLook target;
  target.height = natural;
  target.radius = summaryExpanded_ ? 24 : 0;
  // Collapsed, the rule is the divider grey at rest and the panel's white
  // while the list moves; expanded, there is none.
  target.rule = summaryExpanded_ ? QColor(255, 255, 255, 0)
                                 : (scrolling_ ? QColor(Qt::white) : QColor::fromRgba(kSabDivider));
  // Before the sheet has a width the measured height means little, so the first look is taken over
  // at once and does not grow into view.
  s->moveTo(target, animate && width() > 0);
  const int h = static_cast<int>(std::lround(s->look().height));
  // The panel hangs on the bottom edge: in a sheet 800 high, a look 260 high puts its top at 540.
  s->setGeometry(0, height() - h, width(), h);
  // The body gets its full height even while the panel is lower, so its texts do not move during
  // the animation. With a body of 360 and a panel of 260, the lowest 100 are clipped.
  if (s->body) s->body->setGeometry(0, 0, width(), natural);
  // Comes after the scrim was raised, so the summary stays bright and tappable above it.
  summary_->raise();
}

// Passes the option chosen at the moment of the tap, so a later change of panel does not alter a
// request under way.
QCoro::Task<> StripeApiBottomSheet::handlePayment() {
  // The flag is taken before anything else: the panels stay usable while the
  // request runs.
  return runPayment(QPointer<StripeApiBottomSheet>(this), &container(),
                    expandedOption_ == ExpandedOption::subscription);
}

// Takes a guarded pointer and the container as parameters, because the coroutine can go on after
// the sheet is gone and must not reach through this.
QCoro::Task<> StripeApiBottomSheet::runPayment(QPointer<StripeApiBottomSheet> self,
                                               ProviderContainer* container, bool subscription) {
  // Nothing is awaited between this check and setting the flag, so a second tap cannot start a
  // second checkout.
  if (!self || self->loading_) co_return;
  self->loading_ = true;
  self->requestBuild();
  auto controller = container->read(stripeControllerProvider.notifier());
  const bool opened = co_await controller->createCheckoutSession(subscription);
  // Closed meanwhile: the answer is dropped.
  if (!self) co_return;
  auto* route = ui::ZorvaDialogRoute::of(self);
  // A popped route may still hold the sheet during its closing animation. It must not be popped
  // again, and its button need not come back.
  if (route && route->isPopped()) co_return;
  // Released on success and failure alike. After a failure the sheet stays open with the button
  // ready for another try; after a success it closes.
  self->loading_ = false;
  self->requestBuild();
  if (opened && route) route->pop();
}

}  // namespace zorva
