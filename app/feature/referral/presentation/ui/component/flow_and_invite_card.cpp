/*
 * Shows the two referral totals side by side, or a skeleton of the same card while there are none.
 * build() picks one of three cases from the watched stats, makes a new content widget and swaps it
 * for the old one. Content and skeleton both come from buildContent(), so their layouts match. The
 * object names given to the value labels are what shownTotals() finds them by.
 */
#include "feature/referral/presentation/ui/component/flow_and_invite_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/skeleton/skeleton_effect.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/referral/presentation/controller/referral_stats_controller.h"
#include "feature/referral/presentation/ui/referral_text.h"
#include "gen/translations.h"

namespace zorva {

namespace {

class TotalsCard : public QWidget {
 public:
  TotalsCard(const QString& monthsLabel, qint64 months, const QString& friendsLabel, qint64 friends,
             QWidget* parent)
      : QWidget(parent) {
    setObjectName("flow_and_invite_card_body");
    const auto& c = colorsOf(this);
    const auto& text = textOf(this);
    auto* row = new QHBoxLayout(this);
    // With the 50 px divider, 16 px above and below make the card at least 82 px high.
    row->setContentsMargins(0, 16, 0, 16);
    row->setSpacing(0);
    auto half = [&](const QString& label, qint64 value, const char* name) {
      auto* column = new QVBoxLayout();
      column->setSpacing(4);
      auto* l = referralText(label, text.body, c.textSecondary, this);
      l->setAlignment(Qt::AlignCenter);
      column->addWidget(l);
      auto* v = referralText(QString::number(value), text.heading2, c.textPrimary, this, name);
      v->setAlignment(Qt::AlignCenter);
      column->addWidget(v);
      // Both halves have stretch 1 and the divider 0: in a card 301 px wide the divider takes 1 px
      // and each half 150, as long as the texts fit.
      row->addLayout(column, 1);
    };
    half(monthsLabel, months, "flow_and_invite_card_months");
    divider_ = new QWidget(this);
    divider_->setFixedSize(1, 50);
    // A plain child QWidget does not fill itself from its palette without this, and the divider
    // would not show.
    divider_->setAutoFillBackground(true);
    QPalette p = divider_->palette();
    p.setColor(QPalette::Window, c.purple100);
    divider_->setPalette(p);
    row->addWidget(divider_, 0, Qt::AlignVCenter);
    half(friendsLabel, friends, "flow_and_invite_card_friends");
  }

 protected:
  // The box colour is looked up at each paint, while the label and divider colours are fixed when
  // the card is constructed.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(box, colorsOf(this).purple50);
  }

 private:
  QWidget* divider_;
};

}  // namespace

FlowAndInviteCard::FlowAndInviteCard(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("flow_and_invite_card");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Has to follow the creation of the layout, because build() adds its widget to layout().
  requestBuild();
}

// Months first, then friends. A label that does not exist is left out, so the list can be empty.
QStringList FlowAndInviteCard::shownTotals() const {
  QStringList out;
  for (const char* name : {"flow_and_invite_card_months", "flow_and_invite_card_friends"})
    if (auto* l = findChild<QLabel*>(name)) out << l->text();
  return out;
}

void FlowAndInviteCard::build() {
  // The value is not needed here; watching it lets a change of language rebuild the card, as
  // buildContent() only reads the translations.
  watch(translationsProvider);
  const auto stats = watch(referralStatsControllerProvider);
  QWidget* next = nullptr;
  // An error (also one being reloaded) shows zeros; a value shows itself, a
  // reload keeping it; no totals at all is the skeleton.
  if (stats.hasError()) {
    case_ = "error";
    next = buildContent(ReferralStatModel{});
  } else if (const auto* value = stats.valueOrNull(); value && value->has_value()) {
    // Two levels had to hold: a value has arrived, and it is not the none that stands for no
    // stored totals.
    case_ = "content";
    next = buildContent(**value);
  } else {
    case_ = "skeleton";
    next = buildSkeleton();
  }
  // Null on the first build. The new widget is already a child at this point, so the old one is
  // unparented at once; until deleteLater() takes effect, findChild() could otherwise meet two
  // labels of the same name.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(next);
}

QWidget* FlowAndInviteCard::buildContent(const ReferralStatModel& stats) {
  const auto t = container().read(translationsProvider);
  const auto& r = t->pages().referral();
  return new TotalsCard(r.vipDaysEarned(), stats.totalMonths, r.invitedCount(), stats.totalCount, this);
}

QWidget* FlowAndInviteCard::buildSkeleton() {
  ReferralStatModel placeholder;
  placeholder.totalMonths = kPlaceholderTotal;
  placeholder.totalCount = kPlaceholderTotal;
  QWidget* card = buildContent(placeholder);
  // buildContent() made the card a child of this widget, so it is detached before it is handed to
  // the effect.
  card->setParent(nullptr);
  return new SkeletonEffect(card, this);
}

}  // namespace zorva
