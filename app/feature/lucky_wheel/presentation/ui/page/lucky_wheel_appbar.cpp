/*
 * Lays out the bar's three buttons and keeps them in step with the check-in state. Each build
 * copies the animating flag into the buttons' parameters and refreshes the streak number. A back
 * tap on the disabled button is caught by eventFilter(), remembered in backPending_, and carried
 * out by the first build that finds the animation over.
 */
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel_appbar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>

#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_icon_text_button.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"
#include "gen/assets.gen.h"

namespace zorva {

LuckyWheelAppbar::LuckyWheelAppbar(ProviderContainer& container, LuckyWheelAppbarActions actions, QWidget* parent)
    : ConsumerWidget(container, parent), actions_(std::move(actions)) {
  setObjectName("lucky_wheel_appbar");
  setFixedHeight(kHeight);
  const auto& c = colorsOf(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(static_cast<int>(spacingOf(this).lg));

  QeltIconButtonParams bp;
  bp.child = IconSpec{assets::svg::back, QSizeF(24, 24), std::nullopt};
  bp.backgroundColor = Qt::transparent;
  bp.pressedColor = c.border;
  // The actions are optional: an empty one makes the tap do nothing instead of throwing.
  bp.onTap = [this] { if (actions_.onBack) actions_.onBack(); };
  back_ = new QeltIconButton(bp, this);
  back_->setObjectName("lucky_wheel.back");
  back_->setAccessibleName(QStringLiteral("Back"));
  // Installed after the button's own blocker, so it sees the taps it absorbs.
  back_->installEventFilter(this);
  row->addWidget(back_);
  row->addStretch(1);

  QeltIconButtonParams mp;
  mp.child = IconSpec{assets::svg::profileInvite, QSizeF(20, 20), std::nullopt};
  mp.backgroundColor = c.white;
  mp.pressedColor = c.border;
  mp.onTap = [this] { if (actions_.onMembershipCentre) actions_.onMembershipCentre(); };
  membership_ = new QeltIconButton(mp, nullptr);
  membership_->setObjectName("lucky_wheel.membership");
  membership_->setAccessibleName(QStringLiteral("Membership centre"));
  row->addWidget(new AnimationTarget(AnimationTarget::kProfileInviteButton, membership_, this));

  QeltIconTextButtonParams sp;
  sp.icon = IconSpec{assets::svg::fireIcon, QSizeF(20, 20), c.purple500};
  sp.text = QStringLiteral("0");
  sp.onTap = [this] { if (actions_.onRecords) actions_.onRecords(); };
  streak_ = new QeltIconTextButton(sp, this);
  streak_->setObjectName("lucky_wheel.streak");
  row->addWidget(streak_);
  requestBuild();
}

void LuckyWheelAppbar::build() {
  const auto value = watch(checkInControllerProvider);
  const CheckInState* s = value.valueOrNull();
  const bool animating = s && s->isAnimating;
  animating_ = animating;
  if (!animating && backPending_) {
    // Cleared before the call is queued, so further builds do not queue a second one.
    backPending_ = false;
    // After this round of builds, once the page takes back navigation again.
    QTimer::singleShot(0, this, [this] {
      // Tested again because a new spin or flight may have begun since the call was queued; the
      // remembered tap is then dropped.
      if (!animating_ && actions_.onBack) actions_.onBack();
    });
  }
  // The current parameters are copied and changed, so the icon, colours and callback set in the
  // constructor survive.
  auto bp = back_->params();
  bp.disabled = animating;
  back_->setParams(bp);
  auto mp = membership_->params();
  mp.disabled = animating;
  membership_->setParams(mp);
  auto sp = streak_->params();
  // Shows 0 until a state has loaded.
  sp.text = QString::number(s ? s->currentConsecutiveDays : 0);
  sp.disabled = animating;
  streak_->setParams(sp);
  streak_->setAccessibleName(sp.text);
}

// Records a left release inside the back button while it is disabled, and passes the event on.
// Outside an animation it records nothing, since onTap already handles the tap and it would go
// back twice. Several taps during one flight set the same flag and so lead to a single back.
bool LuckyWheelAppbar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == back_ && animating_ && event->type() == QEvent::MouseButtonRelease) {
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton && back_->rect().contains(e->position().toPoint())) backPending_ = true;
  }
  return ConsumerWidget::eventFilter(watched, event);
}

}  // namespace zorva
