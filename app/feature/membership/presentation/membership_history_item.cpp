/*
 * Builds one history row and decides how its membership type is shown. The icon, its background
 * and the link to an order follow from the numeric value of the type, in ranges that the helper
 * functions repeat. The constructor lays out the whole row once from the entry and translations
 * and keeps neither, so a changed entry or locale needs a new item. Painting adds just the icon
 * box and the dividing line.
 */
#include "feature/membership/presentation/membership_history_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_text_button.h"
#include "component/skeleton/skeleton_effect.h"
#include "core/localization/date_time_formatter.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

// Groups by the enum's numeric value: 0, then 9 to 22 inclusive, then everything else, so 5 and 23
// share the last colour. Reordering the enum moves types between groups, and membershipEntryIcon()
// has to keep the same ranges.
QColor historyIconBackground(MembershipTypeName type) {
  const int index = static_cast<int>(type);
  if (index == 0) return QColor(0xFFF0F2FF);
  if (index >= 9 && index <= 22) return QColor(0xFFFFEEEE);
  return QColor(0xFFFFF7EB);
}

// The key ends in the type's wire name, so the translation keys have to be spelled exactly like
// the wire names.
QString membershipEntryTitle(const Translations& t, MembershipTypeName type) {
  return t.text(QStringLiteral("pages.membership.membershipTypeDescription.") + wireName(type));
}

namespace {

constexpr SvgGenImage kFreeTrialIcon{"assets/svg/md_free_trial.svg"};
constexpr SvgGenImage kRedemptionIcon{"assets/svg/md_redemption.svg"};
constexpr SvgGenImage kChargeIcon{"assets/svg/md_charge.svg"};

// Draws either the rounded box with its icon or, for a skeleton, a bare circle marked as a block
// for the skeleton effect. The 20 x 20 icon is centred in the 40 x 40 box, which gives the offset
// of 10.
class HistoryIconBox : public QWidget {
 public:
  HistoryIconBox(MembershipTypeName type, bool circle, QWidget* parent)
      : QWidget(parent), type_(type), circle_(circle) {
    setObjectName("membership_history.icon");
    setFixedSize(40, 40);
    if (circle_) SkeletonEffect::markBlock(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (circle_)
      path.addEllipse(QRectF(rect()));
    else
      path.addRoundedRect(QRectF(rect()), radiusOf(this).sm, radiusOf(this).sm);
    p.fillPath(path, historyIconBackground(type_));
    if (!circle_) paintSvg(p, QRectF(10, 10, 20, 20), membershipEntryIcon(type_));
  }

 private:
  MembershipTypeName type_;
  bool circle_;
};

QLabel* historyLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

}  // namespace

SvgGenImage membershipEntryIcon(MembershipTypeName type) {
  const int index = static_cast<int>(type);
  if (index == 0) return kFreeTrialIcon;
  if (index >= 9 && index <= 22) return kRedemptionIcon;
  return kChargeIcon;
}

// Both ends count: 1 and 8 are purchased plans, 0 and 9 are not.
bool isPurchasedMembershipType(MembershipTypeName type) {
  const int index = static_cast<int>(type);
  return index >= 1 && index <= 8;
}

MembershipHistoryItem::MembershipHistoryItem(const MembershipBalanceChangeModel& entry, const Translations& t,
                                             QWidget* parent, bool skeleton)
    : QWidget(parent) {
  setObjectName(QStringLiteral("membership_history.item.%1").arg(entry.id));
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& sp = spacingOf(this);
  auto* row = new QHBoxLayout(this);
  // The extra 1 at the bottom is room for the dividing line that paintEvent() draws in the last
  // pixel row.
  row->setContentsMargins(static_cast<int>(sp.xl), static_cast<int>(sp.md), static_cast<int>(sp.xl),
                          static_cast<int>(sp.md) + 1);
  row->setSpacing(static_cast<int>(sp.md));
  row->addWidget(new HistoryIconBox(entry.membershipTypeName, skeleton, this), 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout();
  column->setSpacing(static_cast<int>(sp.xs));
  const QString title = membershipEntryTitle(t, entry.membershipTypeName);
  auto* titleLabel = historyLabel(title, text.subtitle, colors.textPrimary, this);
  titleLabel->setObjectName("membership_history.title");
  column->addWidget(titleLabel);
  auto* dateLine = new QHBoxLayout();
  dateLine->setSpacing(static_cast<int>(sp.sm));
  auto* date = historyLabel(DateTimeFormatter::format(entry.createdAt), text.caption, colors.textTertiary, this);
  date->setObjectName("membership_history.date");
  dateLine->addWidget(date);
  // The skeleton check keeps the link out whatever type the sample entry has, and the order check
  // is what allows the optional to be read below.
  if (!skeleton && isPurchasedMembershipType(entry.membershipTypeName) && entry.transactionId) {
    // Copied, because the entry is a reference that may be gone when the button is tapped.
    const std::int64_t tx = *entry.transactionId;
    QeltTextButtonParams dp;
    dp.text = t.pages().membership().details();
    auto style = text.caption.withColor(colors.textSecondary);
    style.underline = true;
    dp.textStyle = style;
    dp.padding = ui::ZorvaInsets{};
    // The item holds no container of its own, so it looks one up at the time of the tap. Without
    // one the tap does nothing.
    dp.onTap = [this, tx] {
      if (ProviderContainer* c = providerScopeOf(this)) {
        SubscriptionRecordRoute r;
        r.transactionId = tx;
        startTask("membership_history_item: push", r.push(*c->read(routerProvider)));
      }
    };
    details_ = new QeltTextButton(dp, this);
    details_->setObjectName("membership_history.details");
    // The title is added so that the "Details" buttons of different rows can be told apart by a
    // screen reader.
    details_->setAccessibleName(dp.text + " " + title);
    dateLine->addWidget(details_);
  }
  dateLine->addStretch(1);
  column->addLayout(dateLine);
  row->addLayout(column, 1);
  setAccessibleName(title + " " + date->text());
}

// The line starts at the text inset and is given the full width, so it runs past the right edge
// and is clipped there. It thus reaches the edge on the right but not on the left.
void MembershipHistoryItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(static_cast<int>(spacingOf(this).xl), height() - 1, width(), 1), colorsOf(this).border);
}

}  // namespace zorva
