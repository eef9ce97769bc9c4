/*
 * Shows the purchase button in a white bar and derives its label and enabled state from a snapshot
 * that the owner passes in. setState stores the snapshot with its action and requests a build,
 * which pushes label, style and action into the button. The rule along the top edge takes its own
 * path: a change of isScrolling starts a short animation whose steps only repaint the bar.
 */
#include "feature/membership/presentation/purchase_bottom_bar.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "component/button/qelt_button.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"

namespace zorva {

namespace {
constexpr QRgb kBarRule = 0xFFE7E6EA;
}  // namespace

bool isSameMembershipLevel(std::optional<LineType> line, MembershipTypeName type) {
  if (!line) return false;
  // The enumerator's name is the key, so premiumY1 becomes "premiumy1" and matches the premium
  // line. Renaming an enumerator can therefore move it to another level.
  const QString n = enumName(type).toLower();
  switch (*line) {
    case LineType::premium:
      return n.startsWith("premium");
    case LineType::pro:
      return n.startsWith("pro");
    case LineType::standard:
      return !n.startsWith("pro") && !n.startsWith("premium");
  }
  return false;
}

// All four conditions must hold. A premium member with a running premium subscription who selects
// a standard plan fails the last one, so the button stays enabled. The type is tested before it is
// dereferenced further on.
bool isPurchaseButtonDisabled(const PurchaseBarState& s) {
  return s.activeSubscriptionType && s.paymentCapability == PaymentCapability::customerPortalOnly &&
         s.isSubscriptionActive &&
         isSameMembershipLevel(s.currMembershipLineType, *s.activeSubscriptionType) &&
         isSameMembershipLevel(s.currMembershipLineType, s.selectedMembershipType);
}

QString purchaseButtonText(const PurchaseBarState& s, const Translations& t) {
  const auto& pay = t.pages().purchase().pay();
  // The order decides the label: the disabled case wins, and full capability returns before the
  // repurchase test, so a lapsed member with full capability still reads the plain purchase label.
  if (isPurchaseButtonDisabled(s)) return pay.currentMember();
  if (s.paymentCapability == PaymentCapability::full) return pay.purchaseMembership();
  if (s.currMembershipLineType && !s.isSubscriptionActive &&
      isSameMembershipLevel(s.currMembershipLineType, s.selectedMembershipType))
    return pay.repurchase();
  return pay.purchaseMembership();
}

PurchaseBottomBar::PurchaseBottomBar(ProviderContainer& container, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent) {
  setObjectName("purchase.bottom_bar");
  auto* column = new QVBoxLayout(this);
  // The system's bottom inset is none on the desktop; getPaddingBottom keeps
  // the least gap below the button.
  column->setContentsMargins(20, 8, 20, 8 + static_cast<int>(getPaddingBottom(this)));
  QeltButtonParams p;
  p.size = ButtonSize::large;
  p.type = ButtonType::fulfill;
  p.hapticType = HapticFeedbackType::lightImpact;
  p.throttleDuration = Milliseconds(1000);
  button_ = new QeltButton(p, this, clock);
  button_->setObjectName("purchase.bottom_bar.button");
  column->addWidget(button_);
  ruleAnimation_ = new QVariantAnimation(this);
  ruleAnimation_->setDuration(100);
  connect(ruleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    rule_ = v.toDouble();
    update();
  });
  requestBuild();
}

void PurchaseBottomBar::setState(const PurchaseBarState& state, std::function<void()> onPressed) {
  // Compared before state_ is overwritten, since afterwards both values would be equal and the
  // rule would not animate.
  const bool ruleChanged = state.isScrolling != state_.isScrolling;
  state_ = state;
  onPressed_ = std::move(onPressed);
  if (ruleChanged) animateRule(state_.isScrolling);
  requestBuild();
}

void PurchaseBottomBar::animateRule(bool visible) {
  const double target = visible ? 1 : 0;
  ruleAnimation_->stop();
  if (ui::ZorvaThemeHost::instance().disableAnimations()) {
    rule_ = target;
    update();
    return;
  }
  // Starting from the present value lets a fade turn round midway, for example from 0.4 back to 0,
  // without a jump.
  ruleAnimation_->setStartValue(rule_);
  ruleAnimation_->setEndValue(target);
  ruleAnimation_->start();
}

void PurchaseBottomBar::build() {
  const auto t = watch(translationsProvider);
  const auto& text = textOf(this);
  // Starts from the button's current parameters, so the size, type, haptic and throttle set in the
  // constructor carry over.
  QeltButtonParams p = button_->qeltParams();
  p.text = purchaseButtonText(state_, *t);
  p.textStyle = text.title.withColor(colorsOf(this).textInverse);
  const bool disabled = isPurchaseButtonDisabled(state_);
  // Without an action the button takes the disabled look.
  p.onPressed = nullptr;
  // A missing callback is replaced by an empty action, so the button looks disabled only when the
  // state says so.
  if (!disabled) p.onPressed = onPressed_ ? onPressed_ : [] {};
  button_->setParams(std::move(p));
  button_->setAccessibleName(purchaseButtonText(state_, *t));
}

void PurchaseBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (rule_ > 0) {
    QColor c = QColor::fromRgba(kBarRule);
    // rule_ serves directly as the alpha, so 0.5 draws the line half transparent.
    c.setAlphaF(rule_);
    p.fillRect(QRectF(0, 0, width(), 1), c);
  }
}

}  // namespace zorva
