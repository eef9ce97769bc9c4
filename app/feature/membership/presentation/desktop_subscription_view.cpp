/*
 * Builds a scrollable plan comparison: a close button, a title beside a banner, a duration switch,
 * three plan summaries and a feature table. Each build throws the previous body away and makes the
 * page again from the translations, the theme and the chosen duration. The chosen index lives in
 * the view rather than in the switch, so it survives the rebuild that its own change asks for. The
 * duration selects the plans, the plans fill the summaries, and a pressed summary button hands its
 * plan, or none, to the callback given at construction. Summaries and table rows go through one
 * four-column layout, which keeps each plan above its values.
 */
#include "feature/membership/presentation/desktop_subscription_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>
#include <variant>

#include "component/asset/svg_image.h"
#include "component/text/app_text.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "components/selection/zorva_segment_control.h"
#include "core/localization/translations_provider.h"
#include "core/router/router_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/data/plans.h"
#include "feature/membership/presentation/purchase_banner.h"
#include "feature/user/presentation/account_dialog.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {

constexpr int kColumnGap = 20;
constexpr int kBannerWidth = 320;
constexpr double kBannerHeight = 216;
constexpr SvgGenImage kCheckIcon{"assets/svg/desktop_subscription_check.svg"};

// Marks a cell that shows the tick icon. In the variant below, monostate is a blank cell and a
// string is shown as text, so an empty initialiser in the feature list means "not in this plan".
struct DsvCheck {};
using DsvCell = std::variant<std::monostate, QString, DsvCheck>;

struct DsvFeatureRow {
  QString label;
  DsvCell standard, pro, premium;
};

// Filled by position in dsvFeatureGroups, so the order of the fields matters. compact picks
// smaller text and lower rows; closingDivider decides whether the last row also gets a rule under
// it.
struct DsvFeatureGroup {
  QString title;
  std::vector<DsvFeatureRow> rows;
  bool compact = false;
  bool closingDivider = true;
  double headerHeight = 56;
};

// Made afresh on each build, since every title and label is copied out of the translations. The
// three cells after each label follow the order of the plan summaries: standard, pro, premium.
std::vector<DsvFeatureGroup> dsvFeatureGroups(const Translations& t) {
  const auto& f = t.pages().desktopSubscription().features();
  const auto& ds = t.pages().desktopSubscription();
  const auto& pv = t.pages().privilege();
  const DsvCell ok = DsvCheck{};
  return {
      {f.vpn(),
       {{f.stableVpn(), ok, ok, ok},
        {f.globalNetwork(), ok, ok, ok},
        {f.trackerBlocking(), ok, ok, ok},
        {f.bandwidth(), ds.limited(), pv.unlimited(), pv.unlimited()},
        {f.networkPerformance(), QStringLiteral("Standard"), QStringLiteral("Pro"), QStringLiteral("Premium")}},
       true, true, 56},
      {f.deviceSecurity(),
       {{f.threatDetection(), ok, ok, ok},
        {f.malwareProtection(), ok, ok, ok},
        {f.deviceCount(), ds.standardDeviceCount(), ds.proDeviceCount(), pv.deviceCountSvip()}},
       false, true, 60},
      {f.privacyProtection(),
       {{f.dataBreachAlert(), ok, ok, ok}, {f.identityProtection(), ok, ok, ok}, {f.noLogPolicy(), ok, ok, ok}},
       false, true, 56},
      {f.exclusiveService(),
       {{f.dedicatedSupport(), {}, ok, ok}, {f.customSolution(), {}, {}, ok}},
       false, false, 60},
  };
}

// A block with an optional fill, rounded, and an optional bottom rule.
class DsvBlock : public QWidget {
 public:
  DsvBlock(QColor fill, double radius, std::optional<QColor> rule, QWidget* parent)
      : QWidget(parent), fill_(fill), radius_(radius), rule_(rule) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent fill skips the path altogether, so such a block paints nothing but its
    // rule.
    if (fill_.alpha()) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), radius_, radius_);
      p.fillPath(path, fill_);
    }
    // The rule lies inside the widget on its last pixel row: a block 60 high has it at y 59. It
    // therefore adds nothing to the height and stacked blocks need no spacing for it.
    if (rule_) p.fillRect(QRectF(0, height() - 1, width(), 1), *rule_);
  }

 private:
  QColor fill_;
  double radius_;
  std::optional<QColor> rule_;
};

QLabel* dsvLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

// One line that ends in an ellipsis when its column is too narrow.
class DsvElidedLabel : public QLabel {
 public:
  DsvElidedLabel(QString text, const AppTextStyle& style, const QColor& color, QWidget* parent)
      : QLabel(parent), full_(std::move(text)) {
    setFont(style.font());
    // Plain text keeps markup characters literal, so eliding can't cut through a tag.
    setTextFormat(Qt::PlainText);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Set from the full text, because the visible text may later be shortened.
    setAccessibleName(full_);
    setText(full_);
  }
  // A minimum width of 0 lets the layout squeeze the label below its text width; with QLabel's own
  // minimum it would hold its width and never need the ellipsis.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  QSize sizeHint() const override {
    // Measured on the full text, not on what is shown. Otherwise a label once shortened would ask
    // only for its shortened width and could not grow back when the column widens.
    return {fontMetrics().horizontalAdvance(full_) + 1, QLabel::sizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    // Each resize cuts again from full_, never from the text already cut, so widening brings the
    // lost letters back.
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
  }

 private:
  QString full_;
};

// Four equal columns 20 apart, so plan columns and value columns line up.
QHBoxLayout* dsvFourColumns(QWidget* a, QWidget* b, QWidget* c, QWidget* d) {
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kColumnGap);
  for (QWidget* w : {a, b, c, d}) {
    // An explicit minimum overrides the widget's own minimum hint, and the Ignored policy drops
    // its preferred width, so long text can't widen one column. Equal stretch then shares the
    // rest: a row 1000 wide leaves 1000 - 3 * 20 = 940, or 235 for each column.
    w->setMinimumWidth(1);
    w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
    row->addWidget(w, 1);
  }
  // The layout has no parent yet; the caller must install it with setLayout.
  return row;
}

// A blank cell still becomes a label, an empty one, because dsvFourColumns needs a widget in each
// place to keep the columns aligned.
QWidget* dsvCell(const DsvCell& cell, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  if (std::holds_alternative<DsvCheck>(cell)) {
    auto* box = new QWidget(parent);
    box->setObjectName("desktop_subscription.check");
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new SvgImage(kCheckIcon, QSizeF(20, 20), std::nullopt, box), 0, Qt::AlignCenter);
    return box;
  }
  auto* label = dsvLabel(std::holds_alternative<QString>(cell) ? std::get<QString>(cell) : QString(), style, color,
                         parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

QString subscriptionDurationLabel(const Translations& t, std::chrono::microseconds duration) {
  // The cast drops any part of a day, so 30 days and 5 hours still counts as 30.
  const auto days = std::chrono::duration_cast<std::chrono::days>(duration).count();
  const auto& d = t.pages().purchase().duration();
  switch (days) {
    case 30: return d.month();
    case 90: return d.quarter();
    case 360: return d.year(1);
    case 720: return d.year(2);
    // build() asks for a label for each entry of Plans::durations(), so a new length needs a case
    // here first, or the page fails to build.
    default: throw std::logic_error("Unsupported subscription duration: " + std::to_string(days));
  }
}

// Spreads the whole price over the plan's months and rounds to two decimals: 29.97 for 3 months
// gives US$9.99.
QString perMonthPriceText(const PlanData& plan) {
  return QStringLiteral("US$") + QString::number(plan.price / plan.monthNum(), 'f', 2);
}

DesktopSubscriptionView::DesktopSubscriptionView(ProviderContainer& container, PlanAction onPlanAction,
                                                 QWidget* parent)
    : ConsumerWidget(container, parent), onPlanAction_(std::move(onPlanAction)) {
  setObjectName("desktop_subscription");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("desktop_subscription.scroll_view");
  scroll_->setFrameShape(QFrame::NoFrame);
  // The body follows the viewport's width, so with the horizontal bar off the page scrolls only
  // vertically.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_);
  requestBuild();
}

void DesktopSubscriptionView::build() {
  const auto translations = watch(translationsProvider);
  const Translations& t = *translations;
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& ds = t.pages().desktopSubscription();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors.white);
  setPalette(pal);

  const auto durations = Plans::durations();
  // An index past the end falls back to the last duration: with four durations, 6 becomes 3.
  selectedIndex_ = std::clamp(selectedIndex_, 0, static_cast<int>(durations.size()) - 1);
  std::optional<PlanData> pro, premium;
  for (const auto& plan : Plans::getByDuration(durations[selectedIndex_])) {
    // The first match of each kind wins. Either may stay empty, and its summary then shows no
    // price.
    if (!pro && !Plans::isPremiumType(plan.membershipType)) pro = plan;
    if (!premium && Plans::isPremiumType(plan.membershipType)) premium = plan;
  }

  // Takes every widget of the last build with it, so no pointer to a child of the body may be kept
  // from one build to the next.
  delete body_;
  body_ = new QWidget();
  body_->setAutoFillBackground(true);
  body_->setPalette(pal);
  auto* col = new QVBoxLayout(body_);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(24);
  col->setAlignment(Qt::AlignTop);

  // Close.
  ProviderContainer* c = &container();
  ui::ZorvaTextButtonParams close;
  close.child = new SvgImage(assets::svg::close, QSizeF(24, 24));
  close.onPressed = [c] {
    auto router = c->read(routerProvider);
    // With nothing to go back to, the press does nothing.
    if (router->canPop()) router->pop();
  };
  auto* closeButton = new ui::ZorvaTextButton(close, body_);
  closeButton->setObjectName("desktop_subscription.close");
  const QString closeLabel = toolkitLabel(ToolkitLabel::close, t.meta().locale);
  closeButton->setAccessibleName(closeLabel);
  closeButton->setToolTip(closeLabel);
  col->addWidget(closeButton, 0, Qt::AlignLeft);

  // Hero.
  auto* hero = new QWidget(body_);
  hero->setObjectName("desktop_subscription.hero");
  auto* heroRow = new QHBoxLayout(hero);
  heroRow->setContentsMargins(0, 0, 0, 0);
  heroRow->setSpacing(24);
  auto* heroTexts = new QVBoxLayout();
  heroTexts->setSpacing(12);
  heroTexts->addStretch(1);
  auto* title = new AppText(t.pages().purchase().title(), text.heading1.withColor(colors.textPrimary), hero);
  heroTexts->addWidget(title);
  heroTexts->addWidget(new AppText(t.pages().purchase().desc(), text.body.withColor(colors.textSecondary), hero));
  heroTexts->addStretch(1);
  heroRow->addLayout(heroTexts, 1);
  // The purchase page's own banner, in a 320 wide slot.
  auto* banner = new PurchaseBanner(kBannerHeight, hero);
  banner->setFixedWidth(kBannerWidth);
  heroRow->addWidget(banner);
  col->addWidget(hero);

  // Durations.
  ui::ZorvaSegmentControlParams seg;
  // Labels keep the order of the durations, so the control's index can be used as selectedIndex_
  // unchanged.
  for (const auto& d : durations) seg.labels << subscriptionDurationLabel(t, d);
  seg.selectedIndex = selectedIndex_;
  seg.onChanged = [this](int i) {
    // Picking the current segment again doesn't rebuild the page.
    if (i == selectedIndex_) return;
    selectedIndex_ = i;
    requestBuild();
  };
  auto* segments = new ui::ZorvaSegmentControl(seg, body_);
  segments->setObjectName("desktop_subscription.duration_control");
  col->addWidget(segments, 0, Qt::AlignLeft);

  // Plans.
  auto summary = [&](const QString& key, const QString& name, const std::optional<PlanData>& plan,
                     const QString& priceLabel) -> QWidget* {
    // The key prefixes the object names of the title, badge, price and button, so each summary
    // needs its own.
    auto* box = new QWidget(body_);
    box->setObjectName(key);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(8);
    auto* nameLabel = new DsvElidedLabel(name, text.heading3, colors.textPrimary, box);
    nameLabel->setObjectName(key + ".title");
    titleLine->addWidget(nameLabel);
    if (plan && plan->discount) {
      auto badgeStyle = text.caption.withWeight(500);
      badgeStyle.underline = false;
      auto* badge = dsvLabel(t.pages().purchase().plan().discount(*plan->discount), badgeStyle, colors.purple500, box);
      badge->setObjectName(key + ".discount");
      titleLine->addWidget(badge);
    }
    titleLine->addStretch(1);
    v->addLayout(titleLine);
    QLabel* price;
    if (plan) {
      price = dsvLabel(perMonthPriceText(*plan) + ds.perMonth(), text.heading2, colors.textPrimary, box);
    } else {
      // Reached by Standard, which passes the "free" text, and by a paid plan not found for this
      // duration, which passes an empty one.
      price = dsvLabel(priceLabel, text.heading2, colors.textPrimary, box);
    }
    price->setObjectName(key + ".price");
    v->addWidget(price);
    v->addSpacing(8);
    ui::ZorvaButtonParams b;
    b.label = ds.getPlan(name);
    b.variant = ui::ZorvaButtonVariant::outlined;
    b.size = ui::ZorvaButtonSize::medium;
    b.height = 44;
    b.foregroundColor = colors.textPrimary;
    b.border = ui::ZorvaBorder{colors.border, 1};
    b.semanticLabel = b.label;
    // The plan is captured by value because the press comes long after build() and its locals are
    // gone. Standard hands over an empty optional.
    b.onPressed = [this, plan] {
      if (onPlanAction_) onPlanAction_(plan);
    };
    auto* button = new ui::ZorvaButton(b, box);
    button->setObjectName(key + ".button");
    button->setAccessibleName(b.label);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    v->addWidget(button);
    // Read back from the label, so it must come after the price is set.
    box->setAccessibleName(name + " " + price->text());
    return box;
  };
  auto* plansRow = new QWidget(body_);
  plansRow->setObjectName("desktop_subscription.plans");
  // The empty first column sits above the feature labels, which puts the three summaries over
  // their value columns.
  auto* planColumns = dsvFourColumns(new QWidget(plansRow),
                                     summary("desktop_subscription.standard_plan", "Standard", std::nullopt, ds.free()),
                                     summary("desktop_subscription.pro_plan", "Pro", pro, {}),
                                     summary("desktop_subscription.premium_plan", "Premium", premium, {}));
  plansRow->setLayout(planColumns);
  for (int i = 1; i < planColumns->count(); ++i) planColumns->itemAt(i)->widget()->setParent(plansRow);
  col->addWidget(plansRow);

  // Features.
  auto* table = new QWidget(body_);
  table->setObjectName("desktop_subscription.feature_table");
  auto* tv = new QVBoxLayout(table);
  tv->setContentsMargins(0, 0, 0, 0);
  tv->setSpacing(24);
  for (const auto& group : dsvFeatureGroups(t)) {
    auto* g = new QWidget(table);
    g->setObjectName("desktop_subscription.feature_group");
    auto* gv = new QVBoxLayout(g);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->setSpacing(0);
    auto* header = new DsvBlock(Qt::transparent, 0, colors.border, g);
    header->setFixedHeight(static_cast<int>(group.headerHeight));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(dsvLabel(group.title, text.title, colors.textPrimary, header));
    gv->addWidget(header);
    const AppTextStyle rowStyle = group.compact ? text.subtitle : text.body;
    for (std::size_t i = 0; i < group.rows.size(); ++i) {
      const auto& r = group.rows[i];
      // Every row but the last has a rule; the last has one only if the group closes with it. In
      // the final group of two rows, the first is ruled and the second is not, and it alone takes
      // the ".last" name.
      const bool divider = i + 1 < group.rows.size() || group.closingDivider;
      auto* row = new DsvBlock(Qt::transparent, 0, divider ? std::optional<QColor>(colors.border) : std::nullopt, g);
      row->setObjectName(divider ? "desktop_subscription.feature_row" : "desktop_subscription.feature_row.last");
      row->setMinimumHeight(group.compact ? 60 : 64);
      auto* label = dsvLabel(r.label, rowStyle, colors.textPrimary, row);
      row->setLayout(dsvFourColumns(label, dsvCell(r.standard, rowStyle, colors.textPrimary, row),
                                    dsvCell(r.pro, rowStyle, colors.textPrimary, row),
                                    dsvCell(r.premium, rowStyle, colors.textPrimary, row)));
      row->setAccessibleName(r.label);
      gv->addWidget(row);
    }
    tv->addWidget(g);
  }
  col->addWidget(table);
  col->addStretch(1);
  // The scroll area takes ownership of the body here. Qt wants the body's layout in place before
  // this call, so it comes last.
  scroll_->setWidget(body_);
}

}  // namespace zorva
