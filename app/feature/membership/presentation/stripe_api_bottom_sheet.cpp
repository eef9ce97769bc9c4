#include "feature/membership/presentation/stripe_api_bottom_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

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
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/ui/scroll_view.h"
#include "view/component/asset/svg_image.h"
#include "view/component/button/haptic_tap.h"
#include "view/component/button/qelt_button.h"
#include "view/component/button/qelt_icon_button.h"
#include "view/component/text/app_text.h"
#include "view/component/text/inline_text_view.h"
#include "view/sheet/auto_renew_policy_bottom_sheet.h"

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

// The scrim over the options while the summary is expanded.
class SabScrim : public QWidget {
 public:
  explicit SabScrim(QWidget* parent) : QWidget(parent) { setObjectName("stripe_sheet.scrim"); }
  std::function<void()> onTap;
  void setShown(bool shown) {
    shown_ = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (shown_) QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128));
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (shown_ && onTap) onTap();
  }

 private:
  bool shown_ = false;
};

// The white summary panel: square with a top rule when collapsed, rounded
// top corners when expanded.
class SabSummary : public QWidget {
 public:
  explicit SabSummary(QWidget* parent) : QWidget(parent) { setObjectName("stripe_sheet.summary"); }
  bool expanded = false;
  bool scrolling = false;
  std::function<void()> onBackgroundTap;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (expanded) {
      const double r = 24;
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
    if (!expanded) p.fillRect(QRectF(0, 0, width(), 1), scrolling ? QColor(Qt::white) : QColor(kSabDivider));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!expanded && onBackgroundTap && rect().contains(e->position().toPoint())) onBackgroundTap();
  }
};

// Wrapping text; the layouts size it by its height for the width.
QLabel* sabText(const QString& text, const AppTextStyle& style, QWidget* parent = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setFont(style.font());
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
  logos->addStretch(1);
  column->addLayout(logos);
  return box;
}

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

QString checkoutMonthlyAmountText(const PlanData& plan) {
  return QString::number(plan.price / static_cast<double>(plan.monthNum()), 'f', 2);
}

QString checkoutPlanLengthText(const Translations& t, int monthNum) {
  if (monthNum >= 12 && monthNum % 12 == 0) return t.pages().purchase().stripe().yearPlan(monthNum / 12);
  if (monthNum == 3) return t.pages().purchase().duration().quarter();
  return t.pages().purchase().duration().month();
}

bool showsUpgradeLine(bool isProActive, const PlanData& plan) {
  return isProActive && plan.planType() == QLatin1String("Premium");
}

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
  proActive_ = u && u->proStatus == MembershipStatus::active;

  column_ = new QWidget(this);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(kSabMargin, 0, kSabMargin, 0);
  column->setSpacing(0);
  auto* close = sabCloseButton(
      [this] {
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
  summary_ = new SabSummary(this);
  requestBuild();
}

StripeApiBottomSheet::~StripeApiBottomSheet() {
  *alive_ = false;
  scrollDebouncer_.dispose();
}

void StripeApiBottomSheet::listMoved() {
  if (!list_->engine().isScrolling()) return;
  if (!scrolling_) {
    scrolling_ = true;
    static_cast<SabSummary*>(summary_)->scrolling = true;
    summary_->update();
  }
  auto alive = alive_;
  scrollDebouncer_.call([this, alive] {
    if (!*alive) return;
    scrolling_ = false;
    static_cast<SabSummary*>(summary_)->scrolling = false;
    summary_->update();
  });
}

void StripeApiBottomSheet::setSummaryExpanded(bool expanded) {
  if (summaryExpanded_ == expanded) return;
  summaryExpanded_ = expanded;
  requestBuild();
}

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

void StripeApiBottomSheet::build() {
  watch(translationsProvider);
  watch(stripeControllerProvider);
  buildOptions();
  buildSummary();
  static_cast<SabScrim*>(scrim_)->setShown(summaryExpanded_);
  place();
}

void StripeApiBottomSheet::buildOptions() {
  const auto t = container().read(translationsProvider);
  const auto& st = t->pages().purchase().stripe();
  const auto& text = textOf(this);
  const auto& colors = colorsOf(this);
  auto* options = new QWidget();
  options->setObjectName("stripe_sheet.options");
  auto* col = new QVBoxLayout(options);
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
  auto tr = t;
  sub.child = [tr, rowStyle] { return sabBody(sabCardRow(*tr, rowStyle)); };
  sub.disabledChild = [] { return new QWidget(); };
  sub.isExpanded = expandedOption_ == ExpandedOption::subscription;
  sub.disabled = disableSubscription_;
  sub.onTap = [this] { choose(ExpandedOption::subscription); };
  auto* subPanel = new CustomExpandablePanel(sub, options);
  subPanel->setObjectName("stripe_sheet.subscription_panel");
  col->addWidget(subPanel);
  col->addSpacing(12);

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
    auto* line = new InlineTextView({{st.disabledHint(), small, std::nullopt, {}},
                                     {st.contactSupport(), link, link.withColor(colors.textSecondary),
                                      [c] { ContactCustomerServiceRoute{}.push(*c->read(routerProvider)); }}},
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
      if (image.path == assets::images::alipay.path) l->addWidget(sabRule());
    }
    return sabBody(inner);
  };
  one.isExpanded = expandedOption_ == ExpandedOption::single;
  one.onTap = [this] {
    if (!disableSubscription_) choose(ExpandedOption::single);
  };
  auto* onePanel = new CustomExpandablePanel(one, options);
  onePanel->setObjectName("stripe_sheet.single_panel");
  col->addWidget(onePanel);
  col->addSpacing(88);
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
  s->expanded = summaryExpanded_;
  s->scrolling = scrolling_;
  s->onBackgroundTap = [this] {
    container().read(hapticServiceProvider.notifier())->lightImpact();
    setSummaryExpanded(true);
  };
  delete summary_->layout();
  // Out of the panel at once, deleted once the event that got here is done.
  for (QWidget* w : summary_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  auto* col = new QVBoxLayout(summary_);
  col->setContentsMargins(kSabMargin, 12, kSabMargin, 12);
  col->setSpacing(0);
  const QString optionTitle =
      expandedOption_ == ExpandedOption::subscription ? st.subscription() : st.singlePurchase();
  if (!summaryExpanded_) {
    auto* header = new QWidget(summary_);
    header->setFixedHeight(44);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* title = sabText(st.orderSummary(), text.title.withColor(colors.textPrimary), header);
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
    auto* total = sabText(st.totalAmount(checkoutAmountText(plan.price)),
                          text.body.withColor(colors.textPrimary), summary_);
    total->setObjectName("stripe_sheet.summary.total");
    total->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(total);
  } else {
    auto* close = sabCloseButton([this] { setSummaryExpanded(false); }, summary_, *clock_);
    close->setObjectName("stripe_sheet.summary.close");
    close->setAccessibleName(QObject::tr("Close"));
    auto* closeHolder = new QWidget(summary_);
    closeHolder->setFixedHeight(60);
    closeHolder->setLayout(sabCloseRow(close));
    close->setParent(closeHolder);
    col->addWidget(closeHolder);
    auto* header = sabText(st.orderSummary(), text.heading2.withColor(colors.textPrimary), summary_);
    header->setFixedHeight(44);
    col->addWidget(header);
    col->addSpacing(8);
    auto* planLine = sabText(st.planTypeWithName(plan.planType(), optionTitle),
                             text.subtitle.withColor(colors.textPrimary), summary_);
    planLine->setObjectName("stripe_sheet.summary.plan");
    col->addWidget(planLine);
    col->addSpacing(8);
    auto* amounts = new QHBoxLayout();
    auto* length = sabText(checkoutPlanLengthText(*t, plan.monthNum()) + " " +
                               st.perMonthAmount(checkoutMonthlyAmountText(plan)),
                           text.body.withColor(colors.textSecondary), summary_);
    length->setObjectName("stripe_sheet.summary.length");
    amounts->addWidget(length, 1);
    auto* price = sabText("US$" + checkoutAmountText(plan.price),
                          text.body.withWeight(700).withColor(colors.textPrimary), summary_);
    price->setObjectName("stripe_sheet.summary.price");
    price->setAlignment(Qt::AlignRight | Qt::AlignTop);
    price->setWordWrap(false);
    amounts->addWidget(price, 0);
    col->addLayout(amounts);
    col->addSpacing(12);
    col->addWidget(sabRule());
    col->addSpacing(12);
    if (showsUpgradeLine(proActive_, plan)) {
      auto* upgrade = sabText(st.upgradeEffectiveHint(plan.planType()),
                              text.caption.withColor(colors.purple500), summary_);
      upgrade->setObjectName("stripe_sheet.summary.upgrade");
      col->addWidget(upgrade);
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
  bp.isLoading = loading_;
  bp.onPressed = [this] { handlePayment(); };
  pay_ = new QeltButton(bp, summary_, *clock_);
  pay_->setObjectName("stripe_sheet.confirm_and_pay");
  pay_->setAccessibleName(st.confirmAndPay());
  col->addWidget(pay_);
  col->addSpacing(8);
  const AppTextStyle muted = text.caption.withColor(colors.textTertiary);
  AppTextStyle link = muted.withColor(QColor(0xFF316EE8));
  link.underline = false;
  const AppTextStyle pressed = link.withColor(QColor(0xFF7FA9F1));
  ProviderContainer* c = &container();
  const auto& modal = t->pages().signUp().modal().content();
  auto* agreement =
      new InlineTextView({{st.agreeTermsPrefix(), muted, std::nullopt, {}},
                          animatedTextSpan(modal.at(1), link, pressed,
                                           [c] { TermsOfServiceRoute{}.push(*c->read(routerProvider)); }),
                          // Two links in a row would run together in languages that do not
                          // bracket their titles.
                          {QStringLiteral(" "), muted, std::nullopt, {}},
                          animatedTextSpan(modal.at(3), link, pressed,
                                           [c] { PrivacyPolicyRoute{}.push(*c->read(routerProvider)); }),
                          {modal.at(2), muted, std::nullopt, {}},
                          animatedTextSpan(t->pages().purchase().tips().termsLink(), link, pressed,
                                           [this, c] { showAutoRenewPolicyBottomSheet(this, *c); })},
                         summary_);
  agreement->setObjectName("stripe_sheet.agreement");
  agreement->setAlignment(Qt::AlignHCenter);
  col->addWidget(agreement);
  // Shown now, so that the panel's height counts them.
  if (summary_->isVisible())
    for (QWidget* w : summary_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
}

void StripeApiBottomSheet::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  place();
}

void StripeApiBottomSheet::place() {
  column_->setGeometry(rect());
  scrim_->setGeometry(rect());
  scrim_->raise();
  QLayout* l = summary_->layout();
  const int h = !l                       ? 0
                : l->hasHeightForWidth() ? l->totalHeightForWidth(width())
                                         : l->totalSizeHint().height();
  summary_->setGeometry(0, height() - h, width(), h);
  summary_->raise();
}

QCoro::Task<> StripeApiBottomSheet::handlePayment() {
  // The flag is taken before anything else: the panels stay usable while the
  // request runs.
  return runPayment(QPointer<StripeApiBottomSheet>(this), &container(),
                    expandedOption_ == ExpandedOption::subscription);
}

QCoro::Task<> StripeApiBottomSheet::runPayment(QPointer<StripeApiBottomSheet> self,
                                               ProviderContainer* container, bool subscription) {
  if (!self || self->loading_) co_return;
  self->loading_ = true;
  self->requestBuild();
  auto controller = container->read(stripeControllerProvider.notifier());
  const bool opened = co_await controller->createCheckoutSession(subscription);
  // Closed meanwhile: the answer is dropped.
  if (!self) co_return;
  auto* route = ui::ZorvaDialogRoute::of(self);
  if (route && route->isPopped()) co_return;
  self->loading_ = false;
  self->requestBuild();
  if (opened && route) route->pop();
}

}  // namespace zorva
