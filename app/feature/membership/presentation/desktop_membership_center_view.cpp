/*
 * Shows the membership page: a hero with the current plan or an offer to buy one, and below it the
 * history with its tabs. build() watches the providers, compares their values with builtFrom_ and
 * either just toggles the bottom spinner or makes the page again, keeping an unchanged hero and
 * the history rows that still match. showHistoryRows() does that matching, and keepFocusOrder()
 * then fits new widgets into the Tab order around kept ones. Scrolling near the end asks the
 * pagination controller for more, guarded by the flags in pagination_.
 */
#include "feature/membership/presentation/desktop_membership_center_view.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "component/asset/svg_image.h"
#include "component/refresh/refresh_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "component/text/app_text.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "components/selection/zorva_segment_control.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "core/util/external_links.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/membership/presentation/membership_balance_change_controller.h"
#include "feature/membership/presentation/membership_history_item.h"
#include "feature/membership/presentation/membership_pagination_controller.h"
#include "feature/membership/presentation/membership_tab_filter.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"
#include "feature/transfer_code/presentation/transfer_code_website_launcher.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr double kLoadMoreDistance = 160;
// The type and date columns share the width left beside the action column as 302 to 414.
// DmcHistoryRow::paintEvent() repeats these two numbers and the 180 as literals, so a change here
// has to be made there too, or the rows no longer line up with the header.
constexpr int kTypeFlex = 302;
constexpr int kDateFlex = 414;
constexpr int kActionWidth = 180;
constexpr double kRefreshIndicatorStroke = 2.5;
// Translates between a segment's index and its tab in both directions. The labels in build() must
// stay in this same order, or a click would select a different tab from the one named.
const MembershipTabEnum kTabOrder[] = {MembershipTabEnum::all, MembershipTabEnum::premium, MembershipTabEnum::pro,
                                       MembershipTabEnum::standard};

// A block filled with one colour, rounded, optionally with a bottom rule.
class DmcPanel : public QWidget {
 public:
  DmcPanel(QColor fill, double radius, std::optional<QColor> bottomRule = std::nullopt, QWidget* parent = nullptr)
      : QWidget(parent), fill_(fill), radius_(radius), rule_(bottomRule) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A transparent fill is skipped, so that the metric blocks and the history header consist of
    // their rule alone.
    if (fill_.alpha() > 0) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), radius_, radius_);
      p.fillPath(path, fill_);
    }
    if (rule_) p.fillRect(QRectF(0, height() - 1, width(), 1), *rule_);
  }

 private:
  QColor fill_;
  double radius_;
  std::optional<QColor> rule_;
};

// The tile that holds a card's place before there is a membership: on the
// surface colour, a blank card drawn in the subtle colour and the border
// colour, so the tile reads as waiting for a card, not as a missing picture.
class DmcEmptyCardTile : public QWidget {
 public:
  DmcEmptyCardTile(QColor surface, QColor subtle, QColor border, QWidget* parent = nullptr)
      : QWidget(parent), surface_(surface), subtle_(subtle), border_(border) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(tile, surface_);
    // The blank card is at most 126 wide and keeps 16 free on either side in a narrower tile. In
    // the 174 wide tile of the hero, 174 - 32 = 142, so the 126 applies and the height is 126 *
    // 0.64, about 80.6.
    const double w = std::min(126.0, width() - 32.0), h = w * 0.64;
    const QPointF c = QRectF(rect()).center();
    // A second card peeks out behind the first.
    const QRectF back(c.x() - w / 2 + 10, c.y() - h / 2 - 12, w, h);
    // Drawn after the back card and 16 lower, so it covers all but that card's upper and right
    // edges.
    const QRectF front(c.x() - w / 2, c.y() - h / 2 + 4, w, h);
    p.setPen(QPen(border_, 1));
    p.setBrush(surface_);
    p.drawRoundedRect(back, 10, 10);
    p.setBrush(subtle_);
    p.drawRoundedRect(front, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(border_);
    p.drawRoundedRect(QRectF(front.left() + 14, front.top() + 16, 22, 16), 4, 4);
    p.drawRoundedRect(QRectF(front.left() + 14, front.bottom() - 22, w * 0.46, 6), 3, 3);
    p.drawRoundedRect(QRectF(front.left() + 14, front.bottom() - 12, w * 0.28, 4), 2, 2);
  }

 private:
  QColor surface_, subtle_, border_;
};

// The card picture of a line, drawn from the line's colours.
class DmcCard : public QWidget {
 public:
  DmcCard(LineType line, QWidget* parent = nullptr) : QWidget(parent), line_(line) {
    setFixedSize(375, 250);
    setAccessibleName(lineTitle());
  }

 protected:
  QString lineTitle() const {
    switch (line_) {
      case LineType::premium: return QStringLiteral("Premium");
      case LineType::standard: return QStringLiteral("Standard");
      // A line without a case of its own takes the Pro title, just as paintEvent() gives it the
      // Pro colours; a new line needs an entry in both switches.
      default: return QStringLiteral("Pro");
    }
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor from, to;
    switch (line_) {
      case LineType::premium: from = QColor(0xFF2B2118); to = QColor(0xFF8A6A3C); break;
      case LineType::standard: from = QColor(0xFF3A4157); to = QColor(0xFF8C93A8); break;
      default: from = QColor(0xFF1F2A5C); to = QColor(0xFF6C7FE0); break;
    }
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(path, g);
    // The two circles reach past the card's edge, so they are clipped to the rounded shape.
    p.setClipPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPointF(width() * 0.85, height() * 0.1), 140, 140);
    p.drawEllipse(QPointF(width() * 0.1, height() * 1.05), 90, 90);
    p.setFont(textOf(this).heading1.font());
    p.setPen(QColor(255, 255, 255, 235));
    p.drawText(QRectF(24, 0, width() - 48, height() - 24), Qt::AlignLeft | Qt::AlignBottom, lineTitle());
  }

 private:
  LineType line_;
};

// One history row, drawn rather than built from child widgets (a long
// history has hundreds): icon, title and date in the shared column widths,
// the action (when any) at the end, a rule under it.
class DmcHistoryRow : public QWidget {
 public:
  DmcHistoryRow(MembershipTypeName type, QString title, QString date, QWidget* parent)
      : QWidget(parent), type_(type), title_(std::move(title)), date_(std::move(date)) {
    setFixedHeight(68);
    setAccessibleName(title_ + " " + date_);
  }
  // Positions the widget but does not reparent it: the caller must have made it as a child of this
  // row. Later width changes reach it through resizeEvent().
  void setAction(QWidget* action) {
    action_ = action;
    placeAction();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { placeAction(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& colors = colorsOf(this);
    const auto& text = textOf(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), colors.border);
    // A row 896 wide leaves 896 - 180 = 716 for the two text columns: the type gets 302, the date
    // runs from 302 to 716, and the last 180 belong to the action. In a row narrower than 180 both
    // columns shrink to nothing instead of going negative.
    const double flexible = std::max(0, width() - 180);
    const double typeWidth = flexible * 302 / (302 + 414);
    const QRectF circle(0, (height() - 36) / 2.0, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(historyIconBackground(type_));
    p.drawEllipse(circle);
    paintSvg(p, circle.adjusted(8, 8, -8, -8), membershipEntryIcon(type_));
    const QFont font = text.body.font();
    p.setFont(font);
    const QFontMetricsF m(font);
    // The title starts at 48, which is the 36 of the icon circle plus a gap of 12. It is cut with
    // an ellipsis before it can run into the date.
    const QRectF titleBox(48, 0, std::max(0.0, typeWidth - 48), height());
    p.setPen(colors.textPrimary);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(title_, Qt::ElideRight, titleBox.width()));
    p.setPen(colors.textSecondary);
    const QRectF dateBox(typeWidth, 0, flexible - typeWidth, height());
    p.drawText(dateBox, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(date_, Qt::ElideRight, dateBox.width()));
  }

 private:
  void placeAction() {
    if (!action_) return;
    // Right-aligned at its own size hint, so an action with a longer label grows to the left.
    const QSize hint = action_->sizeHint();
    action_->setGeometry(width() - hint.width(), (height() - hint.height()) / 2, hint.width(), hint.height());
  }
  MembershipTypeName type_;
  QString title_, date_;
  QWidget* action_ = nullptr;
};

QLabel* dmcLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

// The style keeps its line height as a multiple of the font size, while callers pass it in pixels:
// sized(s, 12, 16) stores 16 / 12, about 1.33.
AppTextStyle sized(AppTextStyle s, double size, double lineHeight) {
  s.fontSize = size;
  s.height = lineHeight / size;
  return s;
}

ui::ZorvaButton* dmcButton(const QString& label, bool filled, double width, std::function<void()> onPressed,
                           const QeltColorSystem& colors, QWidget* parent) {
  ui::ZorvaButtonParams b;
  b.label = label;
  b.variant = filled ? ui::ZorvaButtonVariant::filled : ui::ZorvaButtonVariant::outlined;
  b.size = ui::ZorvaButtonSize::medium;
  b.width = width;
  b.height = 44;
  // Just the outlined variant gets explicit colours; the filled one keeps those the button brings
  // itself.
  if (!filled) {
    b.foregroundColor = colors.textPrimary;
    b.border = ui::ZorvaBorder{colors.border, 1};
  }
  b.onPressed = std::move(onPressed);
  b.semanticLabel = label;
  auto* button = new ui::ZorvaButton(b, parent);
  button->setAccessibleName(label);
  return button;
}

// A check mark in the secondary text colour, a 4 gap, the benefit.
QWidget* dmcBenefitLine(const QString& benefit, QWidget* parent) {
  const auto& colors = colorsOf(parent);
  auto* line = new QWidget(parent);
  line->setObjectName("desktop_membership.benefit");
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(new SvgImage(assets::svg::planFeatureCheck, QSizeF(16, 16), colors.textSecondary, line), 0,
                 Qt::AlignVCenter);
  row->addWidget(dmcLabel(benefit, textOf(parent).body, colors.textSecondary, line), 1);
  line->setAccessibleName(benefit);
  return line;
}

// A circular progress indicator (stroke 2) centred in a block of `height`.
QWidget* dmcLoadingBlock(const char* key, int height, Clock& clock, QWidget* parent) {
  auto* block = new QWidget(parent);
  block->setObjectName(key);
  block->setFixedHeight(height);
  auto* centre = new QVBoxLayout(block);
  centre->setContentsMargins(0, 0, 0, 0);
  centre->addWidget(new RotatingSpinner(24, 24, std::nullopt, 2, true, block, clock), 0, Qt::AlignCenter);
  return block;
}

QWidget* dmcMetric(const QString& label, const QString& value, const QString& key, QWidget* parent) {
  const auto& colors = colorsOf(parent);
  const auto& text = textOf(parent);
  // The panel adds nothing but the bottom rule. The block's height is fixed, so metrics placed
  // above each other keep even distances even when a value is empty.
  auto* block = new DmcPanel(Qt::transparent, 0, colors.border, parent);
  block->setObjectName(key);
  block->setFixedHeight(56);
  auto* col = new QVBoxLayout(block);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(dmcLabel(label, sized(text.body, 12, 16), colors.textTertiary, block));
  auto* v = dmcLabel(value, text.body, colors.textPrimary, block);
  v->setObjectName(key + ".value");
  col->addWidget(v);
  col->addStretch(1);
  block->setAccessibleName(label + " " + value);
  return block;
}

}  // namespace

// Picks the picture and the expiry date that belong to the user's current line. A user without a
// line gets the Pro values, so a caller that must tell the two apart checks currMembershipLineType
// first, as build() does.
ActiveMembershipCard activeMembershipCard(const UserModel& user) {
  switch (user.currMembershipLineType.value_or(LineType::pro)) {
    case LineType::premium:
      return {LineType::premium, QStringLiteral("assets/images/membership_card-premium.webp"), user.premiumExpiresAt};
    case LineType::standard:
      return {LineType::standard, QStringLiteral("assets/images/membership_card-standard.webp"),
              user.standardExpiresAt};
    default:
      return {LineType::pro, QStringLiteral("assets/images/membership_card-pro.webp"), user.proExpiresAt};
  }
}

// Web sessions are left out: two phones and one web entry count as 2.
int connectedDeviceCount(const std::vector<DeviceModel>& devices) {
  return static_cast<int>(
      std::count_if(devices.begin(), devices.end(), [](const DeviceModel& d) { return d.deviceType != DeviceType::web; }));
}

// Maps an index of the navigation rail to its route. Index 2, which the rail shows as selected
// here, has no entry, so pressing it again leads nowhere; the same goes for an index that is not
// known.
std::optional<QString> membershipRailLocation(int destination) {
  switch (destination) {
    case 0: return HomeRoute{}.location();
    case 1: return DeviceManagementRoute{}.location();
    case 3: return DesktopInviteFriendsRoute{}.location();
    default: return std::nullopt;
  }
}

// The end counts as near below 160: at 159 a page is requested, at 160 not yet. A negative
// distance, from scrolling past the end, is taken as 0. Without further pages, or during a load,
// the answer is no at any distance.
bool shouldLoadMoreHistory(double distanceToEnd, const MembershipPaginationState& pagination) {
  return std::max(0.0, distanceToEnd) < kLoadMoreDistance && pagination.hasMore && !pagination.isLoadingMore;
}

DesktopMembershipCenterView::DesktopMembershipCenterView(ProviderContainer& container,
                                                         bool showNavigationRail, QWidget* parent,
                                                         Clock& clock)
    : ConsumerWidget(container, parent), showNavigationRail_(showNavigationRail), clock_(&clock) {
  setObjectName("desktop_membership_center");
  setAutoFillBackground(true);
  QBoxLayout* outer = nullptr;
  if (showNavigationRail_) {
    // A pushed page has no shell around it: it brings its own rail.
    outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 12, 0, 12);
    outer->setSpacing(24);
    // The callbacks hold the container's address and not this view, so they do not depend on the
    // view, but the container has to outlive them.
    ProviderContainer* c = &container;
    DesktopNotificationNavigationRailParams rp;
    rp.selectedIndex = 2;
    rp.isProfileSelected = false;
    rp.isExtended = QeltWindowSizeClass::fromContext(this).size.width() >= 1280;
    rp.enableNotificationPopover = true;
    rp.enableProfileMenu = false;
    rp.onProfilePressed = [c] { ProfileRoute{}.go(*c->read(routerProvider)); };
    rp.onDestinationSelected = [c](int index) {
      if (const auto location = membershipRailLocation(index)) c->read(routerProvider)->go(*location);
    };
    rail_ = new DesktopNotificationNavigationRail(container, std::move(rp), this);
    rail_->setObjectName("desktop_membership.rail");
    outer->addWidget(rail_);
  } else {
    outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
  }
  // A pull starts the history over from its first page; the user record
  // stays as it is.
  ProviderContainer* c = &container;
  scroll_ = new RefreshScrollView(
      [c]() -> QCoro::Task<> {
        // The paging state is reset before the refresh is begun. The lambda is no coroutine
        // itself; it hands the task of refresh() on to the scroll view.
        c->read(membershipPaginationControllerProvider.notifier())->reset();
        return c->read(membershipBalanceChangeControllerProvider.notifier())->refresh();
      },
      this, clock, kRefreshIndicatorStroke);
  scroll_->setObjectName("desktop_membership_scroll_view");
  scroll_->spinner()->setObjectName("desktop_membership_refresh_indicator");
  outer->addWidget(scroll_, 1);
  // A start repeats where the scroll began; only positions reached count.
  scrolled_ = scroll_->engine().addNotificationListener([this](const ScrollNotification& n) {
    if (n.kind != ScrollNotification::Kind::start) onScrolled(n.metrics.extentAfter());
  });
  // The constructor makes the frame and the scroll view; what goes inside them is left to build().
  requestBuild();
}

// What the page was last built from. The paging state is left out on purpose, so that a change in
// it alone toggles the spinner without making the page anew. Translations are compared by address,
// the rest by value.
struct DesktopMembershipCenterView::BuiltFrom {
  const Translations* translations;
  AsyncValue<UserModel> user;
  AsyncValue<std::vector<DeviceModel>> devices;
  AsyncValue<std::vector<MembershipBalanceChangeModel>> history;
  MembershipTabEnum tab;
  bool operator==(const BuiltFrom&) const = default;
};

// Defined here, where BuiltFrom is complete, because the smart pointer in builtFrom_ needs the
// full type to delete it.
DesktopMembershipCenterView::~DesktopMembershipCenterView() = default;

void DesktopMembershipCenterView::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  if (!rail_) return;
  const bool extended = QeltWindowSizeClass::fromContext(this).size.width() >= 1280;
  // A resize sends many events, but the rail gets new parameters just when the width crosses 1280.
  if (rail_->params().isExtended == extended) return;
  auto p = rail_->params();
  p.isExtended = extended;
  rail_->setParams(std::move(p));
}

// Runs for each scroll notification that is not a start. The flag set below lives in the view's
// own copy of the state and lasts until build() copies the provider's again.
void DesktopMembershipCenterView::onScrolled(double distanceToEnd) {
  if (!shouldLoadMoreHistory(distanceToEnd, pagination_)) return;
  // Marked here so that the notifications before the state arrives do not
  // start a second load.
  pagination_.isLoadingMore = true;
  ++loadMoreRequests_;
  startTask("desktop_membership_center_view: container",
            container().read(membershipPaginationControllerProvider.notifier())->loadMore());
}

// Makes rows_ show the list while reusing row widgets whose entry has not changed. It first pairs
// entries with kept rows, then deletes the rows left over, makes the missing ones and refills the
// column if needed. An empty list removes every row.
void DesktopMembershipCenterView::showHistoryRows(const std::vector<MembershipBalanceChangeModel>& list,
                                                  const Translations& translations) {
  // Several rows may share one id, so a multi hash is used. The flags in reused make sure that two
  // equal entries do not claim the same widget.
  QMultiHash<std::int64_t, std::size_t> keptById;
  for (std::size_t i = 0; i < keptRows_.size(); ++i) keptById.insert(keptRows_[i].entry.id, i);
  std::vector<bool> reused(keptRows_.size(), false);
  std::vector<std::optional<std::size_t>> match(list.size());
  std::size_t made = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (auto it = keptById.find(list[i].id); it != keptById.end() && it.key() == list[i].id; ++it) {
      const KeptRow& k = keptRows_[*it];
      // The id alone is not enough: a row's title and date are fixed when it is made, so a changed
      // entry or another language needs a new row.
      if (!reused[*it] && k.translations == &translations && k.entry == list[i]) {
        match[i] = *it;
        reused[*it] = true;
        break;
      }
    }
    made += !match[i];
  }
  // The matched entries number list.size() - made, and the kept rows beyond that go. With 60 rows
  // kept and a list of 20 that all match, made is 0 and dropped is 40, above the 32 at which the
  // column is hidden meanwhile. Adding 20 entries to 40 that stay gives 20 and 0, and the column
  // remains visible.
  const std::size_t dropped = keptRows_.size() - (list.size() - made);
  // Many rows in and out: cheaper with the column hidden meanwhile, as when
  // the page is new.
  const bool hideMeanwhile = made + dropped > 32 && rows_->isVisible();
  if (hideMeanwhile) rows_->hide();
  for (std::size_t i = 0; i < keptRows_.size(); ++i)
    if (!reused[i]) delete keptRows_[i].row;

  std::vector<KeptRow> shown;
  shown.reserve(list.size());
  // The kept rows keep their order among themselves; new rows come last
  // among the children, so they are in order when they follow every kept one.
  rowsInOrder_ = true;
  // Holds the old index of the last reused row. Reusing 0, 1, 2 and then adding new rows is in
  // order; a new entry above them, or reusing 2 before 1, is not.
  std::optional<std::size_t> lastKept;
  bool madeOne = false;
  // Each type's title is looked up once per call and then shared by its rows.
  QHash<int, QString> titles;
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& tm = translations.pages().desktopMembership();
  ProviderContainer* c = &container();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& entry = list[i];
    if (match[i]) {
      if (madeOne || (lastKept && *match[i] < *lastKept)) rowsInOrder_ = false;
      lastKept = match[i];
      shown.push_back(keptRows_[*match[i]]);
      // Marks the widget as older than this build. The show loop below and keepFocusOrder() tell
      // old rows from new ones by it.
      shown.back().kept = true;
      continue;
    }
    madeOne = true;
    auto title = titles.find(static_cast<int>(entry.membershipTypeName));
    if (title == titles.end())
      title = titles.insert(static_cast<int>(entry.membershipTypeName),
                            membershipEntryTitle(translations, entry.membershipTypeName));
    auto* row = new DmcHistoryRow(entry.membershipTypeName, *title,
                                  DateTimeFormatter::format(entry.createdAt), rows_);
    row->setObjectName(QStringLiteral("desktop_membership.history_row.%1").arg(entry.id));
    ui::ZorvaTextButton* invoice = nullptr;
    // Entries without a transaction have no invoice to open, and their action column stays empty.
    if (entry.transactionId) {
      ui::ZorvaTextButtonParams tb;
      tb.label = tm.invoice();
      auto style = text.body.withColor(colors.textPrimary);
      style.underline = true;
      tb.textStyle = style;
      tb.padding = ui::ZorvaInsets{};
      // Copied, because entry refers into the list, which need not live until the button is
      // pressed.
      const std::int64_t tx = *entry.transactionId;
      tb.onPressed = [c, tx] {
        SubscriptionRecordRoute r;
        r.transactionId = tx;
        startTask("desktop_membership_center_view: push", r.push(*c->read(routerProvider)));
      };
      invoice = new ui::ZorvaTextButton(tb, row);
      invoice->setObjectName("desktop_membership.invoice");
      invoice->setAccessibleName(tm.invoice() + " " + *title);
      row->setAction(invoice);
    }
    shown.push_back(KeptRow{row, invoice, entry, &translations, false});
  }
  bool sameRows = shown.size() == keptRows_.size();
  for (std::size_t i = 0; sameRows && i < shown.size(); ++i) sameRows = shown[i].row == keptRows_[i].row;
  keptRows_ = std::move(shown);
  if (!sameRows) {
    // Deleting a layout item leaves its widget alone, so the column can be emptied and filled
    // again in the new order without harm to the kept rows.
    QLayout* column = rows_->layout();
    while (QLayoutItem* item = column->takeAt(0)) delete item;
    for (const KeptRow& kept : keptRows_) column->addWidget(kept.row);
    // Children in the list's order, for the accessibility tree.
    if (!rowsInOrder_)
      for (const KeptRow& kept : keptRows_) kept.row->raise();
    for (const KeptRow& kept : keptRows_)
      if (!kept.kept) kept.row->show();
  }
  if (hideMeanwhile) rows_->show();
}

// Puts the Tab order back into page order after a partial rebuild. It finds the widget in front of
// the first kept invoice button, links the new widgets behind it one by one, and links the invoice
// buttons again if their own order no longer holds.
void DesktopMembershipCenterView::keepFocusOrder() {
  // A new widget joins the focus chain at its end: the widgets made in this
  // build go before the kept rows' buttons, which keep the list's order.
  QSet<QWidget*> keptInvoices;
  for (const KeptRow& k : keptRows_)
    if (k.kept && k.invoice) keptInvoices.insert(k.invoice);
  // With no button kept, there is none that the new widgets would have to be moved in front of.
  if (keptInvoices.isEmpty()) return;
  QWidget* first = nullptr;
  // Walks the chain from the window and stops at the first kept button it meets. Coming round to
  // the window again means that none is in the chain.
  for (QWidget* w = window()->nextInFocusChain(); w != window(); w = w->nextInFocusChain())
    if (keptInvoices.contains(w)) {
      first = w;
      break;
    }
  QWidget* before = first ? first->previousInFocusChain() : nullptr;
  // Steps back over widgets that take no focus. Reaching the window means that nothing on the way
  // can serve as an anchor, and before becomes null.
  while (before && before != window() && before->focusPolicy() == Qt::NoFocus)
    before = before->previousInFocusChain();
  if (before == window()) before = nullptr;
  const bool anchored = before != nullptr;
  // In the page's order: title and hero, then the history's head.
  QList<QWidget*> made;
  for (QWidget* part : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (part != historyBox_ && part != loadingMore_ && !(heroKept_ && (part == title_ || part == hero_)))
      made << part << part->findChildren<QWidget*>();
  for (QWidget* part : historyBox_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (part != rows_) made << part << part->findChildren<QWidget*>();
  for (QWidget* w : made) {
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    // setTabOrder() places w directly after before, and w then becomes the next anchor, so the
    // chain grows in the order of the list. Without an anchor, the first new widget stays where it
    // is and the others line up behind it.
    if (before) QWidget::setTabOrder(before, w);
    before = w;
  }
  // In order, the rows' buttons now follow the new widgets as they are.
  if (rowsInOrder_ && anchored) return;
  for (const KeptRow& k : keptRows_) {
    if (!k.invoice) continue;
    if (before) QWidget::setTabOrder(before, k.invoice);
    before = k.invoice;
  }
}

// Called again when something it watches changes. All providers are watched before the early
// return, and the paging state is copied to pagination_ each time, so that onScrolled() works with
// the latest flags.
void DesktopMembershipCenterView::build() {
  const auto translations = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto devices = watch(deviceControllerProvider);
  const auto history = watch(membershipBalanceChangeControllerProvider);
  const MembershipTabEnum tab = watch(membershipTabFilterProvider);
  pagination_ = watch(membershipPaginationControllerProvider);
  BuiltFrom from{translations.get(), user, devices, history, tab};
  // Nothing but the paging state can differ here, so showing or hiding the spinner is enough.
  // loadingMore_ is null until the page has been built once.
  if (builtFrom_ && *builtFrom_ == from && loadingMore_) {
    loadingMore_->setVisible(pagination_.isLoadingMore);
    return;
  }
  // The title and the hero change only with the texts, the user and the devices.
  heroKept_ = hero_ && builtFrom_ && builtFrom_->translations == from.translations &&
              builtFrom_->user == from.user && builtFrom_->devices == from.devices;
  // Replaced after heroKept_ has been worked out, since that compares the new values with the old
  // ones.
  builtFrom_ = std::make_unique<BuiltFrom>(std::move(from));

  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& tm = translations->pages().desktopMembership();
  const auto& mt = translations->pages().membership();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors.white);
  setPalette(pal);

  if (!body_) {
    body_ = new QWidget();
    body_->setObjectName("desktop_membership.body");
    body_->setAutoFillBackground(true);
    historyBox_ = new QWidget(body_);
    historyBox_->setObjectName("desktop_membership.history");
    rows_ = new QWidget(historyBox_);
    rows_->setObjectName("desktop_membership.history_rows");
    auto* rowsColumn = new QVBoxLayout(rows_);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    scroll_->setContent(body_);
  } else {
    // Everything but the history rows (and a hero that stays) is built anew.
    delete body_->layout();
    delete historyBox_->layout();
    // The history box survives because the kept rows live inside it. The old loading_more block is
    // deleted here as well, and a new one is made further down.
    for (QWidget* w : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != historyBox_ && !(heroKept_ && (w == title_ || w == hero_))) delete w;
    for (QWidget* w : historyBox_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != rows_) delete w;
  }
  body_->setPalette(pal);
  auto* col = new QVBoxLayout(body_);
  // Laid out once at the end: a part shown meanwhile would lay out the page
  // with what is there so far, the kept rows included.
  col->setEnabled(false);
  column_ = col;
  col->setContentsMargins(0, 24, 24, 32);
  col->setSpacing(0);
  col->setAlignment(Qt::AlignTop);

  if (!heroKept_) title_ = dmcLabel(tm.title(), sized(text.label, 28, 32), colors.textPrimary, body_);
  col->addWidget(title_);
  col->addSpacing(28);

  ProviderContainer* c = &container();
  // Shared by the upgrade buttons of both hero variants. It captures the container's address by
  // value, so it stays valid after build() has returned.
  auto pushPurchase = [c] {
    startTask("desktop_membership_center_view: PurchaseBottomSheetRoute{}.pus",
              PurchaseBottomSheetRoute{}.push(*c->read(routerProvider)));
  };
  const auto subtle = colors.backgroundGrey;

  // Hero.
  QWidget* hero = heroKept_ ? hero_ : new QWidget(body_);
  if (!heroKept_) {
    hero->setObjectName("desktop_membership.hero");
    auto* heroCol = new QVBoxLayout(hero);
    heroCol->setContentsMargins(0, 0, 0, 0);
    heroCol->setSpacing(0);
    // An error counts as a failure once no reload is running. Until then a value at hand is still
    // shown; after a failure the message takes its place, even if an older value exists.
    const bool userFailed = user.hasError() && !user.isLoading();
    if (!userFailed && user.valueOrNull()) {
      const UserModel& u = *user.valueOrNull();
      heroCol->addWidget(dmcLabel(tm.current(), sized(text.label, 20, 24), colors.textPrimary, hero));
      heroCol->addSpacing(20);
      // Checked before activeMembershipCard(), which would answer with the Pro card for a user
      // without a membership.
      if (!u.currMembershipLineType) {
        auto* panel = new DmcPanel(subtle, 16, std::nullopt, hero);
        panel->setObjectName("desktop_membership.no_membership");
        panel->setFixedHeight(262);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(24, 24, 24, 24);
        row->setSpacing(20);
        auto* tile = new DmcEmptyCardTile(colors.white, subtle, colors.border, panel);
        tile->setObjectName("desktop_membership.card_tile");
        tile->setFixedWidth(174);
        row->addWidget(tile);
        auto* right = new QVBoxLayout();
        right->setSpacing(0);
        right->addWidget(dmcLabel(tm.unlockPremiumAccess(), text.label, colors.textPrimary, panel));
        right->addSpacing(16);
        right->addWidget(dmcLabel(tm.purchaseDescription(), text.body, colors.textSecondary, panel));
        right->addSpacing(16);
        const QString benefits[] = {tm.benefitDevice(), tm.benefitUnlimitedData(), tm.benefitConnection()};
        for (int i = 0; i < 3; ++i) {
          if (i) right->addSpacing(10);
          right->addWidget(dmcBenefitLine(benefits[i], panel));
        }
        right->addStretch(1);
        auto* up = dmcButton(tm.upgrade(), true, 98, pushPurchase, colors, panel);
        up->setObjectName("desktop_membership.upgrade");
        right->addWidget(up, 0, Qt::AlignLeft);
        row->addLayout(right, 1);
        heroCol->addWidget(panel);
      } else {
        const ActiveMembershipCard card = activeMembershipCard(u);
        auto* row = new QWidget(hero);
        row->setObjectName("desktop_membership.active");
        row->setFixedHeight(250);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(20);
        rowLayout->addWidget(new DmcCard(card.line, row));
        auto* right = new QVBoxLayout();
        right->setSpacing(0);
        auto* badge = dmcLabel(mt.statusActive(), sized(text.body, 12, 16), colors.white, row);
        badge->setObjectName("desktop_membership.status");
        badge->setAutoFillBackground(false);
        badge->setStyleSheet(
            "QLabel { background: #36B24A; border-radius: 6px; padding: 6px 8px; color: white; }");
        right->addWidget(badge, 0, Qt::AlignLeft);
        right->addSpacing(16);
        right->addWidget(dmcMetric(tm.expiryDate(),
                                   card.expiresAt ? DateTimeFormatter::format(*card.expiresAt) : QString(),
                                   "desktop_membership.expiry", row));
        right->addSpacing(16);
        // The count reads 0 as long as there is no device list. When the list arrives, devices
        // differs from the value in builtFrom_ and the hero is made again.
        const int count = devices.valueOrNull() ? connectedDeviceCount(*devices.valueOrNull()) : 0;
        right->addWidget(
            dmcMetric(tm.connectedDevices(), QString::number(count), "desktop_membership.devices", row));
        right->addStretch(1);
        // The button's callback takes copies, because u refers to the local user value, which is
        // gone when build() returns.
        const std::int64_t id = u.id;
        const AppLocale locale = translations->meta().locale;
        auto* manage = dmcButton(
            tm.manage(), false, 88,
            [c, id, locale] {
              startTask("desktop_membership_center_view: open",
                        TransferCodeWebsiteLauncher::open(ExternalLinks().membership(locale, id), locale, c,
                                                          TransferCodeWebsiteTarget::membership));
            },
            colors, row);
        manage->setObjectName("desktop_membership.manage");
        right->addWidget(manage, 0, Qt::AlignLeft);
        rowLayout->addLayout(right, 1);
        heroCol->addWidget(row);
        heroCol->addSpacing(20);

        auto* banner = new DmcPanel(subtle, 16, std::nullopt, hero);
        banner->setObjectName("desktop_membership.upgrade_banner");
        banner->setFixedHeight(96);
        auto* bl = new QHBoxLayout(banner);
        bl->setContentsMargins(24, 0, 24, 0);
        bl->setSpacing(24);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(8);
        texts->addStretch(1);
        texts->addWidget(dmcLabel(tm.unlockPremiumAccess(), text.label, colors.textPrimary, banner));
        texts->addWidget(dmcLabel(tm.upgradeDescription(), text.body, colors.textSecondary, banner));
        texts->addStretch(1);
        bl->addLayout(texts, 1);
        auto* up = dmcButton(tm.upgrade(), false, 90, pushPurchase, colors, banner);
        up->setObjectName("desktop_membership.upgrade");
        bl->addWidget(up, 0, Qt::AlignVCenter);
        heroCol->addWidget(banner);
      }
    } else if (user.errorOrNull()) {
      auto* e = dmcLabel(QString::fromStdString(user.errorOrNull()->message), text.body, colors.textSecondary,
                         hero);
      e->setAlignment(Qt::AlignCenter);
      e->setFixedHeight(294);
      heroCol->addWidget(e);
    } else {
      // 410 is the height of the hero with an active membership: 24 for the heading line, 20, 250
      // for the card row, 20 and 96 for the banner. The history below it therefore keeps its place
      // when such a hero replaces the spinner.
      heroCol->addWidget(dmcLoadingBlock("desktop_membership.hero_loading", 410, *clock_, hero));
    }
  }
  hero_ = hero;
  col->addWidget(hero);
  col->addSpacing(24);

  // History.
  QWidget* historyBox = historyBox_;
  auto* hc = new QVBoxLayout(historyBox);
  // Switched off like the page's own layout, and on again at the end of the build.
  hc->setEnabled(false);
  hc->setContentsMargins(0, 0, 0, 0);
  hc->setSpacing(0);
  hc->addWidget(dmcLabel(mt.history(), sized(text.label, 20, 24), colors.textPrimary, historyBox));
  hc->addSpacing(20);
  ui::ZorvaSegmentControlParams seg;
  seg.labels = {mt.tabAll(), mt.tabPremium(), mt.tabPro(), mt.tabStandard()};
  seg.selectedIndex = static_cast<int>(std::find(std::begin(kTabOrder), std::end(kTabOrder), tab) - std::begin(kTabOrder));
  // A tab that is not in kTabOrder makes std::find return the end, which is index 4; -1 then
  // stands for no selected segment.
  if (seg.selectedIndex >= 4) seg.selectedIndex = -1;
  // Just writes the filter. build() watches it, so the new selection comes back as a changed tab
  // in BuiltFrom, and the hero can stay.
  seg.onChanged = [c](int i) {
    if (i >= 0 && i < 4) c->read(membershipTabFilterProvider.notifier())->set(kTabOrder[i]);
  };
  seg.semanticLabel = mt.history();
  auto* segments = new ui::ZorvaSegmentControl(seg, historyBox);
  segments->setObjectName("desktop_membership.tabs");
  hc->addWidget(segments, 0, Qt::AlignLeft);
  hc->addSpacing(20);

  // Gives the header the same columns that DmcHistoryRow paints: the two text cells stretch as 302
  // to 414 beside a fixed 180.
  auto addRowCells = [](QHBoxLayout* row, QWidget* type, QWidget* date, QWidget* action) {
    row->addWidget(type, kTypeFlex);
    row->addWidget(date, kDateFlex);
    action->setFixedWidth(kActionWidth);
    row->addWidget(action, 0);
  };
  auto* header = new DmcPanel(Qt::transparent, 0, colors.border, historyBox);
  header->setObjectName("desktop_membership.history_header");
  header->setFixedHeight(34);
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(0);
  const auto small = sized(text.body, 12, 18);
  auto* actionTitle = dmcLabel(tm.action(), small, colors.textSecondary, header);
  actionTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  addRowCells(hl, dmcLabel(tm.type(), small, colors.textSecondary, header),
              dmcLabel(tm.date(), small, colors.textSecondary, header), actionTitle);
  hc->addWidget(header);

  // The same rule as for the user: a value is shown unless the load failed for good, then the
  // error, and the spinner when there is neither.
  const bool historyFailed = history.hasError() && !history.isLoading();
  if (!historyFailed && history.valueOrNull()) {
    const auto& list = *history.valueOrNull();
    if (list.empty()) {
      auto* empty = dmcLabel(mt.noHistory(), text.body, colors.textSecondary, historyBox);
      empty->setObjectName("desktop_membership.no_history");
      empty->setAlignment(Qt::AlignCenter);
      empty->setFixedHeight(160);
      hc->addWidget(empty);
    }
    // Also called for an empty list, since rows of the previous tab may still be there and have to
    // go.
    showHistoryRows(list, *translations);
    hc->addWidget(rows_);
  } else if (history.errorOrNull()) {
    auto* failed = dmcLabel(QString::fromStdString(history.errorOrNull()->message), text.body,
                            colors.textSecondary, historyBox);
    failed->setObjectName("desktop_membership.history_error");
    failed->setAlignment(Qt::AlignCenter);
    failed->setFixedHeight(136);
    hc->addWidget(failed);
    // The empty list deletes the kept rows, so that no old history remains under the message.
    // rows_ itself still goes into the layout, ready for the next build.
    showHistoryRows({}, *translations);
    hc->addWidget(rows_);
  } else {
    hc->addWidget(dmcLoadingBlock("desktop_membership.history_loading", 136, *clock_, historyBox));
    showHistoryRows({}, *translations);
    hc->addWidget(rows_);
  }
  col->addWidget(historyBox);
  loadingMore_ = new QWidget(body_);
  loadingMore_->setObjectName("desktop_membership.loading_more");
  auto* spinnerRow = new QVBoxLayout(loadingMore_);
  spinnerRow->setContentsMargins(0, 20, 0, 20);
  spinnerRow->addWidget(new RotatingSpinner(20, 20, std::nullopt, 2, true, loadingMore_, *clock_), 0,
                        Qt::AlignHCenter);
  // This explicit call also keeps the loop below from showing the spinner: a widget that was
  // hidden on purpose carries the flag tested there.
  loadingMore_->setVisible(pagination_.isLoadingMore);
  col->addWidget(loadingMore_);
  col->addStretch(1);
  // Parts made in this build show now, as parts of a new page would.
  for (QWidget* parent : {body_, historyBox_})
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
  // Children in the page's order, for the accessibility tree: the kept
  // history box after the parts made before it.
  historyBox_->raise();
  // Raised after the history box, so that the spinner block stays last among the children, as it
  // is on the page.
  loadingMore_->raise();
  // Both layouts are switched on before either one is run. The inner one goes first, so the page
  // is laid out with the finished size of the history box.
  hc->setEnabled(true);
  col->setEnabled(true);
  hc->activate();
  col->activate();
  // Comes last, because it reads the order of the children and needs the kept and new widgets in
  // their final places.
  keepFocusOrder();
}

}  // namespace zorva
