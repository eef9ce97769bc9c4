/*
 * Shows the welcome page as a stack: a painted background with the planet, two animations, and the
 * column of texts and buttons in front. The constructor makes the lasting widgets, build() fills
 * in what depends on language, user and window class, and placeLayers() sizes and stacks the
 * result. The success animation is positioned by hand from the column's geometry, so the column
 * must be laid out before it is placed.
 */
#include "feature/sign_up/presentation/view/sign_up_success.h"

#include <QEvent>
#include <algorithm>
#include <QPainter>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/lottie/lottie_animation.h"
#include "component/scaffold/form_column.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "feature/sign_up/presentation/view/sign_up_hooks.h"
#include "feature/sign_up/presentation/view/wrapped_label.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

// Maps a picture placed in a design frame onto the page, scaling by height alone and centring the
// frame across the width. For a small page of 1000 by 812, s is 1, the left edge is (1000 - 375) /
// 2 - 80 = 232.5, the top is 538 and the size is 567 by 312. The picture may reach past the page
// edges.
QRectF planetPictureRect(QSizeF page, bool isLargeScreen) {
  const QSizeF frame = isLargeScreen ? QSizeF(768, 1024) : QSizeF(375, 812);
  const QRectF picture = isLargeScreen ? QRectF(QPointF(20, 709), QPointF(640, 1069))
                                       : QRectF(QPointF(-80, 538), QPointF(487, 850));
  const double s = page.height() / frame.height();
  return QRectF((page.width() - frame.width() * s) / 2 + picture.left() * s,
                (page.height() - frame.height() * s) / 2 + picture.top() * s, picture.width() * s,
                picture.height() * s);
}

// An unknown gift state counts as no: a new user whose data has not loaded gives false, and so
// does one who already has the gift. Only a new user with a known false gives true.
bool showsGetStarted(bool isNewUser, const std::optional<bool>& hasReceivedSignupGift) {
  return isNewUser && hasReceivedSignupGift.has_value() && !*hasReceivedSignupGift;
}

SignUpSuccess::SignUpSuccess(ProviderContainer& container, Router& router, bool isNewUser, QWidget* parent,
                             Clock& clock)
    : ConsumerWidget(container, parent), router_(&router), isNewUser_(isNewUser), clock_(&clock) {
  setObjectName("sign_up_success");
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& spacing = spacingOf(this);

  content_ = new QWidget(this);
  auto* l = new QVBoxLayout(content_);
  l->setContentsMargins(static_cast<int>(spacing.xl), static_cast<int>(spacing.md), static_cast<int>(spacing.xl),
                        static_cast<int>(spacing.xl));
  l->setSpacing(0);
  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, {20, 20}, colors.iconPrimary};
  cp.backgroundColor = Qt::transparent;
  cp.onTap = [r = router_] { HomeRoute{}.go(*r); };
  close_ = new QeltIconButton(cp, content_, clock);
  close_->setObjectName("sign_up_success.close");
  l->addWidget(close_, 0, Qt::AlignLeft);
  title_ = makeWrappedLabel(text.heading1.withColor(colors.textPrimary), content_, Qt::AlignHCenter);
  title_->setObjectName("sign_up_success.title");
  l->addSpacing(static_cast<int>(spacing.md));
  l->addWidget(title_);
  l->addSpacing(static_cast<int>(spacing.sm));
  subtitle_ = makeWrappedLabel(text.body.withColor(colors.textSecondary), content_, Qt::AlignHCenter);
  subtitle_->setObjectName("sign_up_success.subtitle");
  l->addWidget(subtitle_);
  // An empty spacer whose height build() sets, since it can change with the window class.
  gap_ = new QWidget(content_);
  l->addWidget(gap_);
  // Keeps the animation's height free in the column; the animation itself
  // lies behind the twinkle layer and follows this slot.
  animationSlot_ = new QWidget(content_);
  animationSlot_->setFixedHeight(static_cast<int>(kAnimationHeight));
  // The slot can move without the page being resized, for example when a label above it wraps onto
  // another line, so its own events are watched.
  animationSlot_->installEventFilter(this);
  l->addWidget(animationSlot_);
  LottieAnimationParams ap;
  ap.assetPath = assets::animation::signupSuccess.path;
  ap.width = kAnimationWidth;
  ap.height = kAnimationHeight;
  success_ = new LottieAnimation(ap, this, clock);
  success_->setObjectName("sign_up_success.animation");
  success_->setFixedSize(static_cast<int>(kAnimationWidth), static_cast<int>(kAnimationHeight));
  success_->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addStretch(1);
  QeltButtonParams bp;
  bp.size = ButtonSize::large;
  bp.width = std::numeric_limits<double>::infinity();
  bp.textStyle = text.title.withColor(colors.textInverse);
  bp.onPressed = [r = router_] {
    startTask("sign_up_success: PurchaseBottomSheetRoute{}.pus", PurchaseBottomSheetRoute{}.push(*r));
  };
  pro_ = new QeltButton(bp, content_, clock);
  pro_->setObjectName("sign_up_success.pro");
  l->addWidget(pro_);
  l->addSpacing(static_cast<int>(spacing.md));
  // bp is reused, so size and width carry over from the first button while the action and colours
  // are replaced.
  bp.onPressed = [r = router_] { HomeRoute{}.go(*r); };
  bp.backgroundColor = colors.accentYellow;
  bp.textStyle = text.title.withColor(colors.textPrimary);
  home_ = new QeltButton(bp, content_, clock);
  home_->setObjectName("sign_up_success.home");
  l->addWidget(home_);
  requestBuild();
}

void SignUpSuccess::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  large_ = QeltWindowSizeClass::fromContext(this).useLargeScreenScale();
  // The two scales use different twinkle files, so a change of scale replaces the widget. The
  // first build comes through here as well and deletes null.
  if (!builtLarge_ || *builtLarge_ != large_) {
    builtLarge_ = large_;
    delete twinkle_;
    LottieAnimationParams tp;
    tp.assetPath = (large_ ? assets::animation::twinkleStarTablet : assets::animation::twinkleStar).path;
    tp.fit = Qt::KeepAspectRatioByExpanding;
    twinkle_ = new LottieAnimation(tp, this, *clock_);
    twinkle_->setObjectName("sign_up_success.twinkle");
    twinkle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child made after its parent is visible stays hidden until it is shown.
    twinkle_->show();
  }
  gap_->setFixedHeight(titleGap());
  const auto& su = t->pages().signUp();
  const auto& ob = t->pages().onBoarding();
  title_->setText(su.signUpSuccess());
  subtitle_->setText(su.signUpWelcome());
  // Null when there is no user value, which showsGetStarted() receives as an empty optional; the
  // button then reads as a free trial until the user arrives.
  const UserModel* u = user.valueOrNull();
  const bool getStarted =
      showsGetStarted(isNewUser_, u ? std::optional<bool>(u->hasReceivedSignupGift) : std::nullopt);
  QeltButtonParams bp = pro_->qeltParams();
  bp.text = ob.getPro();
  pro_->setParams(bp);
  pro_->setAccessibleName(bp.text);
  bp = home_->qeltParams();
  bp.text = getStarted ? ob.startExploring() : ob.startFreeTrial();
  home_->setParams(bp);
  home_->setAccessibleName(bp.text);
  close_->setAccessibleName(toolkitButtonLabel(t->meta().locale, true));
  // Comes after the texts, because their heights decide where the slot lies. The update() repaints
  // the planet, whose frame depends on large_.
  placeLayers();
  update();
}

void SignUpSuccess::placeLayers() {
  content_->setGeometry(formColumnRect(this, rect(), static_cast<int>(spacingOf(this).xl)));
  // Lays the column out now; otherwise placeSuccess() would read slot and button positions from
  // the previous geometry.
  content_->layout()->activate();
  // Back to front: the success animation, the twinkle, the content.
  success_->lower();
  // Null until the first build, and a resize can come before that.
  if (twinkle_) {
    twinkle_->setGeometry(rect());
    twinkle_->stackUnder(content_);
  }
  content_->raise();
  placeSuccess();
}

void SignUpSuccess::placeSuccess() {
  // Centred on the page, right under the title block, moved down by a fifth
  // of its height; the page does not clip it to the slot. On a short window
  // (a desktop 720 high) that shift would put the cat under the buttons, so
  // it shrinks to the room above them, down to half its size.
  const int slotTop = animationSlot_->mapTo(this, QPoint(0, 0)).y();
  const int buttonsTop = pro_->mapTo(this, QPoint(0, 0)).y() - static_cast<int>(spacingOf(this).sm);
  // The animation takes its height h plus a shift of 0.2 h, together 1.2 h, hence the division.
  // With 240 of room, h is 200 if the limits allow it, the shift is 40 and the lower edge lands at
  // 240. With less room than the lower limit needs, the limit wins.
  const double h = std::clamp((buttonsTop - slotTop) / 1.2, kAnimationHeight / 2, kAnimationHeight);
  const QSize size(qRound(kAnimationWidth * h / kAnimationHeight), qRound(h));
  // Skipped when nothing changed, so a mere move of the slot does not set the size again.
  if (success_->size() != size) success_->setFixedSize(size);
  success_->move((width() - size.width()) / 2, slotTop + qRound(h * 0.2));
}

bool SignUpSuccess::eventFilter(QObject* watched, QEvent* event) {
  // Reacts to the event but does not consume it; the base class decides the result.
  if (watched == animationSlot_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    placeSuccess();
  return ConsumerWidget::eventFilter(watched, event);
}

void SignUpSuccess::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  const bool large = QeltWindowSizeClass::fromContext(this).useLargeScreenScale();
  // large_ still holds the value of the last build. The layers are placed right away in either
  // case, so the page fits its new size without waiting for the rebuild.
  if (large != large_) requestBuild();
  placeLayers();
}

void SignUpSuccess::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colorsOf(this).purple50);
  // A widget paints before its children, so this lies behind both animations. Whatever falls
  // outside the page is clipped.
  paintSvg(p, planetPictureRect(size(), large_), assets::svg::signUpPlant);
}

}  // namespace zorva
