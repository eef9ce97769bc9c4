/*
 * Shows a column of close button, texts and main button over two animations that fill the sheet.
 * The constructor makes the fixed widgets; build() sets the translated texts and, once the sheet
 * is visible, makes the animations for the current size class. showEvent() and resizeEvent()
 * compare size classes and request a build when the artwork no longer fits. Both buttons go
 * through leave(), which stores the flag and then replaces or pops the page.
 */
#include "feature/sign_up/presentation/view/onboarding_bottom_sheet.h"

#include <QPainter>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/lottie/lottie_animation.h"
#include "component/scaffold/form_column.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "feature/sign_up/presentation/view/sign_up_hooks.h"
#include "feature/sign_up/presentation/view/wrapped_label.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

OnboardingBottomSheet::OnboardingBottomSheet(ProviderContainer& container, Router& router, QWidget* parent,
                                             Clock& clock)
    : ConsumerWidget(container, parent), router_(&router), clock_(&clock) {
  setObjectName("onboarding_bottom_sheet");
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& spacing = spacingOf(this);
  content_ = new QWidget(this);
  auto* l = new QVBoxLayout(content_);
  l->setContentsMargins(static_cast<int>(spacing.xl), static_cast<int>(spacing.md), static_cast<int>(spacing.xl),
                        static_cast<int>(spacing.xl));
  l->setSpacing(0);
  // The button actions capture these two pointers and not the sheet, so the task they start does
  // not depend on the sheet still being there.
  ProviderContainer* c = &container;
  Router* r = &router;
  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, {20, 20}, colors.iconInverse};
  cp.backgroundColor = Qt::transparent;
  cp.onTap = [c, r] { startTask("onboarding_bottom_sheet: leave", leave(c, r, false)); };
  close_ = new QeltIconButton(cp, content_, clock);
  close_->setObjectName("onboarding_bottom_sheet.close");
  l->addWidget(close_, 0, Qt::AlignLeft);
  l->addSpacing(static_cast<int>(spacing.xxl));
  title_ = makeWrappedLabel(text.heading1.withColor(colors.textInverse), content_);
  title_->setObjectName("onboarding_bottom_sheet.title");
  l->addWidget(title_);
  l->addSpacing(static_cast<int>(spacing.md));
  description_ = makeWrappedLabel(text.bodyLarge.withColor(colors.grey200), content_);
  description_->setObjectName("onboarding_bottom_sheet.description");
  l->addWidget(description_);
  // Takes up the spare height, which keeps the button at the bottom.
  l->addStretch(1);
  QeltButtonParams bp;
  bp.size = ButtonSize::large;
  bp.width = std::numeric_limits<double>::infinity();
  bp.textStyle = text.title.withColor(colors.textInverse);
  bp.onPressed = [c, r] { startTask("onboarding_bottom_sheet: leave", leave(c, r, true)); };
  explore_ = new QeltButton(bp, content_, clock);
  explore_->setObjectName("onboarding_bottom_sheet.explore");
  l->addWidget(explore_);
  l->addSpacing(static_cast<int>(spacing.xl));
  requestBuild();
}

// Static, so that nothing after the co_await can reach a member: the sheet may be gone by the time
// the write is done. The container and the router have to outlive the task.
QCoro::Task<> OnboardingBottomSheet::leave(ProviderContainer* c, Router* router, bool toSignUp) {
  // Written before the page goes, so a restart does not show it again.
  co_await c->read(Preferences::onboardingShown.notifier())->update(true);
  if (toSignUp)
    startTask("onboarding_bottom_sheet: SignUpRoute{}.replace(*router)", SignUpRoute{}.replace(*router));
  else
    router->pop();
}

void OnboardingBottomSheet::build() {
  const auto t = watch(translationsProvider);
  // large_ is the size class of the latest build, builtLarge_ the one the present animations were
  // made for. A build before the sheet is shown sets the first and leaves the second empty.
  large_ = QeltWindowSizeClass::fromContext(this).useLargeScreenScale();
  // The artwork follows the window's size class, which is known once the
  // sheet is shown in it: built earlier, both sizes would be decoded.
  if (isVisible() && (!builtLarge_ || *builtLarge_ != large_)) {
    builtLarge_ = large_;
    // Both are null the first time, which delete accepts; later the pair of the other size class
    // goes before its replacement is made.
    delete twinkle_;
    delete welcome_;
    LottieAnimationParams tp;
    tp.assetPath = (large_ ? assets::animation::twinkleStarTablet : assets::animation::twinkleStar).path;
    twinkle_ = new LottieAnimation(tp, this, *clock_);
    twinkle_->setObjectName("onboarding_bottom_sheet.twinkle");
    LottieAnimationParams wp;
    wp.assetPath = (large_ ? assets::animation::welcomeTablet : assets::animation::welcome).path;
    welcome_ = new LottieAnimation(wp, this, *clock_);
    welcome_->setObjectName("onboarding_bottom_sheet.welcome");
    // Children added to a visible parent stay hidden until shown, and no resize need follow to
    // size them, so both are done here. Mouse events pass through the artwork.
    for (QWidget* w : {static_cast<QWidget*>(twinkle_), static_cast<QWidget*>(welcome_)}) {
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      w->setGeometry(rect());
      w->show();
    }
    // New children are stacked on top of their siblings, so without this the animations would
    // cover the texts and buttons.
    content_->raise();
  }
  const auto& ob = t->pages().onBoarding();
  title_->setText(ob.anyTime());
  description_->setText(ob.freedomDescription());
  // Starts from the button's present parameters, so that the size, style and action given in the
  // constructor survive the change of text.
  QeltButtonParams bp = explore_->qeltParams();
  bp.text = ob.experienceRightNow();
  explore_->setParams(bp);
  explore_->setAccessibleName(bp.text);
  // The button shows only an icon, so its name for assistive tools has to be set apart.
  close_->setAccessibleName(toolkitButtonLabel(t->meta().locale, true));
}

// The content is held to the form column while the animations take the whole sheet; they are null
// until the first visible build. A new build is requested only when the size class changes, not at
// every step of a resize.
void OnboardingBottomSheet::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  content_->setGeometry(formColumnRect(this, rect(), static_cast<int>(spacingOf(this).xl)));
  if (twinkle_) twinkle_->setGeometry(rect());
  if (welcome_) welcome_->setGeometry(rect());
  if (QeltWindowSizeClass::fromContext(this).useLargeScreenScale() != large_) requestBuild();
}

// Makes up for builds that ran while the sheet was hidden and so made no animations. Shown again
// in the same size class, it keeps those it has.
void OnboardingBottomSheet::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  if (!builtLarge_ || *builtLarge_ != QeltWindowSizeClass::fromContext(this).useLargeScreenScale()) requestBuild();
}

void OnboardingBottomSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

}  // namespace zorva
