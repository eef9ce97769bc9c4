/*
 * Builds a column once, in the constructor: animation, title, description and button, with a final
 * stretch that takes the spare height and keeps the content at the top. Colours, spacing and text
 * styles come from the theme at that time. The clock is passed on to the animation and the button.
 */
#include "component/empty/qelt_empty_state.h"

#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/lottie/lottie_animation.h"
#include "component/text/app_text.h"
#include "core/localization/locale_settings.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

QeltEmptyStateParams QeltEmptyState::noConnection(std::function<void()> onRefresh) {
  const auto& t = LocaleSettings::instance().currentRoot().pages().common().noConnection();
  // The values are matched by position, so their order must follow the fields of
  // QeltEmptyStateParams.
  return {assets::animation::noConnection.path, t.title(), t.subtitle(), t.refresh(), std::move(onRefresh)};
}

// params has been moved into p_ before the body runs, so the body must read p_.
QeltEmptyState::QeltEmptyState(QeltEmptyStateParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("qelt_empty_state");
  const auto& c = colorsOf(this);
  const auto& s = spacingOf(this);
  const auto& t = textOf(this);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addSpacing(80);
  LottieAnimationParams lp;
  lp.assetPath = p_.lottiePath;
  lp.width = 240;
  lp.height = 240;
  // Created without a parent; adding it to the layout installed on this widget makes this widget
  // its owner. The title, description and button get their owner the same way.
  animation_ = new LottieAnimation(lp, nullptr, clock);
  l->addWidget(animation_, 0, Qt::AlignHCenter);
  l->addSpacing(static_cast<int>(s.xxl));
  auto* title = new AppText(p_.title, t.title.withColor(c.textPrimary));
  title->setObjectName("qelt_empty_state.title");
  title->setAlignment(Qt::AlignHCenter);
  // A text added without a vertical alignment is held to one line by the
  // layout (its fixed height policy); aligned, it takes its wrapped height.
  l->addWidget(title, 0, Qt::AlignTop);
  l->addSpacing(static_cast<int>(s.sm));
  auto* desc = new AppText(p_.description, t.body.withColor(c.textTertiary));
  desc->setObjectName("qelt_empty_state.description");
  desc->setAlignment(Qt::AlignHCenter);
  // A row of its own gives the description side margins without narrowing the title or the button.
  auto* descRow = new QHBoxLayout();
  descRow->setContentsMargins(static_cast<int>(s.xl), 0, static_cast<int>(s.xl), 0);
  descRow->addWidget(desc, 0, Qt::AlignTop);
  l->addLayout(descRow);
  l->addSpacing(static_cast<int>(s.xl));
  QeltButtonParams bp;
  bp.text = p_.buttonText;
  bp.type = ButtonType::fulfill;
  bp.size = ButtonSize::medium;
  bp.textStyle = t.title.withColor(c.textInverse);
  // QeltButton's isNormalState() needs an action, so a missing callback becomes one that does
  // nothing.
  bp.onPressed = p_.onPressed ? p_.onPressed : [] {};
  button_ = new QeltButton(bp, nullptr, clock);
  button_->setObjectName("qelt_empty_state.button");
  // Centring keeps the button at its own width instead of stretching it across the column.
  l->addWidget(button_, 0, Qt::AlignHCenter);
  l->addStretch(1);
}

}  // namespace zorva
