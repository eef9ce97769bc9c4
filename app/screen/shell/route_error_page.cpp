/*
 * Shows an animation, two lines of text and a button, centred in a page that scrolls vertically
 * when it is too low. The constructor creates the widgets once, build() fills in translated texts
 * and theme values, and resizeEvent() sizes the animation. A subclass can reuse the arrangement
 * and put its own texts into the labels after the base build.
 */
#include "screen/shell/route_error_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/lottie/lottie_animation.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"

namespace zorva {

namespace {

constexpr double kAnimationSide = 220;
// The animation takes 32% of the page height up to the cap: a height of 500 gives a side of 160,
// and from 688 on it stays at 220.
constexpr double kAnimationHeightShare = 0.32;

// Only the text colour is changed in the label's own palette; its other colours are kept.
void styleLabel(QLabel* label, const AppTextStyle& style, const QColor& color) {
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

}  // namespace

RouteErrorPage::RouteErrorPage(ProviderContainer& container, std::function<void()> goHome, QWidget* parent)
    : ConsumerWidget(container, parent), goHome_(std::move(goHome)) {
  setObjectName("route_error_page");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the body grow to the viewport, which the stretches need to centre the column; a taller
  // body scrolls instead.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);

  auto* body = new QWidget();
  body->setObjectName("route_error_page.body");
  scroll->setWidget(body);
  auto* column = new QVBoxLayout(body);
  column->setAlignment(Qt::AlignCenter);

  LottieAnimationParams animation;
  animation.assetPath = QStringLiteral("assets/animation/no_data.lottie");
  animation.repeat = false;
  animation_ = new LottieAnimation(animation, body);
  animation_->setObjectName("route_error_page.animation");
  title_ = new QLabel(body);
  // Plain text, since the labels can also carry a route location, whose characters must appear as
  // they are and not be read as markup.
  title_->setTextFormat(Qt::PlainText);
  title_->setObjectName("route_error_page.title");
  subtitle_ = new QLabel(body);
  subtitle_->setTextFormat(Qt::PlainText);
  subtitle_->setObjectName("route_error_page.subtitle");
  for (QLabel* l : {title_, subtitle_}) l->setAlignment(Qt::AlignCenter);

  // The button ignores repeated taps for 500 ms and gives the light haptic tap.
  QeltButtonParams params;
  params.size = ButtonSize::medium;
  // An empty goHome is allowed; the button then does nothing.
  params.onPressed = [this] {
    if (goHome_) goHome_();
  };
  home_ = new QeltButton(params, body);
  home_->setObjectName("route_error_page.home");

  // Equal stretches here and after the button keep the group in the vertical middle.
  column->addStretch(1);
  column->addWidget(animation_, 0, Qt::AlignHCenter);
  column->addSpacing(24);
  column->addWidget(title_);
  column->addSpacing(8);
  column->addWidget(subtitle_);
  column->addSpacing(20);
  column->addWidget(home_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  // Comes last because build() uses the labels, the animation and the button without null checks.
  requestBuild();
}

void RouteErrorPage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  const int side = static_cast<int>(std::min(kAnimationSide, height() * kAnimationHeightShare));
  animation_->setFixedSize(side, side);
}

void RouteErrorPage::build() {
  const auto translations = watch(translationsProvider);
  const auto& texts = translations->pages().common().notFound();
  const auto& colors = colorsOf(this);
  const auto& spacing = spacingOf(this);
  const auto& text = textOf(this);

  QPalette p = palette();
  p.setColor(QPalette::Window, colors.white);
  setPalette(p);
  // The column is not kept as a member, so it is reached through the animation's parent, the body.
  if (auto* column = qobject_cast<QVBoxLayout*>(animation_->parentWidget()->layout()))
    column->setContentsMargins(static_cast<int>(spacing.xl), 0, static_cast<int>(spacing.xl), 0);

  title_->setText(texts.title());
  styleLabel(title_, text.heading3, colors.textPrimary);
  subtitle_->setText(texts.subtitle());
  styleLabel(subtitle_, text.body, colors.textTertiary);

  // Starts from the button's current parameters, so that the size and the press callback set in
  // the constructor survive; a fresh set would lose both.
  QeltButtonParams params = home_->qeltParams();
  params.text = texts.home();
  params.textStyle = text.title.withColor(colors.textInverse);
  home_->setParams(params);
  home_->setAccessibleName(texts.home());
}

}  // namespace zorva
