/*
 * Shows the connection state as a card with an animation, two lines of text and one action button.
 * Each build resolves the watched controller value and translations into content_, then derives
 * the button's look from it. A tap goes through act, which reads the same content_, so the action
 * matches what the card displays. Layout and painting depend on each other: the text's right edge
 * comes from the button's geometry, so the button must be placed first.
 */
#include "feature/connection/presentation/ui/connection_card.h"

#include <QPainter>
#include <QPainterPath>

#include "component/button/qelt_button.h"
#include "component/lottie/lottie_animation.h"
#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {
constexpr int kIllustrationWidth = 72, kIllustrationHeight = 58;

// Maps a visual to the button's look. The two loading visuals leave onPressed unset, so a tap
// during a change of state has no handler to run.
QeltButtonParams desktopButton(ConnectionButtonVisual visual, std::function<void()> onPressed, const QString& label,
                               const AppTextStyle& base) {
  QeltButtonParams p;
  p.size = ButtonSize::medium;
  p.text = label;
  p.hapticType = HapticFeedbackType::heavyImpact;
  AppTextStyle style = base.withWeight(600);
  const bool secondary = visual == ConnectionButtonVisual::secondary || visual == ConnectionButtonVisual::secondaryLoading;
  style.fontSize = secondary ? 16 : 14;
  const QColor dark = ui::argb(0xFF1E1C23);
  style.color = secondary ? dark : QColor(Qt::white);
  p.textStyle = style;
  switch (visual) {
    case ConnectionButtonVisual::primary:
      p.type = ButtonType::fulfill;
      p.backgroundColor = ui::argb(0xFF5131E8);
      p.width = 88;
      p.onPressed = std::move(onPressed);
      break;
    case ConnectionButtonVisual::primaryLoading:
      p.type = ButtonType::fulfill;
      p.backgroundColor = ui::argb(0xFF3518A1);
      p.width = 91;
      p.isLoading = true;
      break;
    case ConnectionButtonVisual::secondary:
      p.type = ButtonType::outline;
      p.backgroundColor = QColor(Qt::white);
      p.border = ui::ZorvaBorder{ui::argb(0xFFE7E6EA), 1};
      p.width = 120;
      p.onPressed = std::move(onPressed);
      break;
    case ConnectionButtonVisual::secondaryLoading:
      p.type = ButtonType::fulfill;
      p.backgroundColor = ui::argb(0xFFE7E6EA);
      p.width = 120;
      p.isLoading = true;
      break;
  }
  // A loading button shows no text; the build step gives it an accessible name instead.
  if (p.isLoading) p.text.clear();
  return p;
}
}  // namespace

// The loading action covers both directions, so the status tells them apart: disconnecting keeps
// the light secondary look of the button just pressed, and any other status, including none, gets
// the primary one.
ConnectionButtonVisual connectionButtonVisual(ConnectionHeaderAction action, std::optional<CoreStatus> status) {
  switch (action) {
    case ConnectionHeaderAction::connect:
    case ConnectionHeaderAction::retry:
      return ConnectionButtonVisual::primary;
    case ConnectionHeaderAction::disconnect:
      return ConnectionButtonVisual::secondary;
    case ConnectionHeaderAction::loading:
      break;
  }
  return status == CoreStatus::disconnecting ? ConnectionButtonVisual::secondaryLoading
                                             : ConnectionButtonVisual::primaryLoading;
}

ConnectionCard::ConnectionCard(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent), button_(new QeltButton(QeltButtonParams::loading(), this)) {
  setObjectName(QStringLiteral("connection_card"));
  button_->setObjectName(QStringLiteral("desktop_connection_action"));
  // The animation is wider than its box and overflows it sideways.
  illustrationBox_ = new QWidget(this);
  illustrationBox_->setObjectName(QStringLiteral("desktop_connection_illustration"));
  requestBuild();
}

void ConnectionCard::build() {
  const auto value = watch(connectionControllerProvider);
  const auto t = watch(translationsProvider);
  const auto countries = watch(countryLocalizationsProvider);
  content_ = resolveConnectionHeaderContent(value, *t, *countries);
  // The status is taken just from a settled value. A value still present during a reload or next
  // to an error counts as unknown, so a loading action then shows the primary look.
  status_ = value.valueOrNull() && !value.isLoading() && !value.hasError()
                ? std::optional<CoreStatus>(value.valueOrNull()->connectionStatus)
                : std::nullopt;
  visual_ = connectionButtonVisual(content_.action, status_);
  // The button keeps this callback, so it holds a guarded pointer and does nothing once the card
  // is gone.
  QPointer<ConnectionCard> self(this);
  auto onPressed = [self] {
    if (self) self->act();
  };
  button_->setParams(desktopButton(visual_, onPressed, content_.buttonText, textOf(this).label));
  // Rebuilt for a new asset alone; recreating it on every build would restart the running
  // animation whenever a translation or an unrelated part of the state changed.
  if (!illustration_ || illustration_->params().assetPath != content_.animationAsset) {
    delete illustration_;
    LottieAnimationParams lp;
    lp.assetPath = content_.animationAsset;
    lp.width = 86.4;
    lp.height = kIllustrationHeight;
    illustration_ = new LottieAnimation(lp, illustrationBox_);
    // (72 - 86.4) / 2 is -7.2, cut to -7, and the width is rounded up to 87, so the animation
    // spans -7 to 80 around a box that is 72 wide.
    illustration_->setGeometry(int((kIllustrationWidth - 86.4) / 2), 0, 87, kIllustrationHeight);
    illustration_->show();
  }
  // A busy button has no label: assistive technologies read the title.
  button_->setAccessibleName(content_.buttonText.isEmpty() || content_.action == ConnectionHeaderAction::loading
                                 ? content_.title
                                 : content_.buttonText);
  setAccessibleName(content_.title);
  setAccessibleDescription(content_.subtitle);
  // The button's width depends on its visual (88, 91 or 120), so it must be placed again even
  // though the card's size is unchanged. The handler ignores its event, which is why null works
  // here; it must stay that way.
  resizeEvent(nullptr);
  update();
}

// Acts on the content of the last build. Retry and disconnect go straight to the controller;
// connect has to pass the sign-in check and then the quota check, in that order, so a signed-out
// user is sent to sign up before any quota question.
void ConnectionCard::act() {
  auto controller = container().read(connectionControllerProvider.notifier());
  switch (content_.action) {
    case ConnectionHeaderAction::retry:
      startTask("connection_card: refresh", controller->refresh());
      return;
    case ConnectionHeaderAction::disconnect:
      startTask("connection_card: handleConnectionButtonTap", controller->handleConnectionButtonTap());
      return;
    case ConnectionHeaderAction::connect: {
      const auto auth = container().read(authNotifierProvider);
      // A sign-in state that is still loading or has failed without a value counts as signed out.
      if (!auth.valueOrNull() || !auth.valueOrNull()->isAuthenticated) {
        handleUnauthorized(container());
        return;
      }
      // A true result means the gate has already dealt with the tap, so nothing is connected.
      if (connectBlockedByQuota(container(), this)) return;
      startTask("connection_card: handleConnectionButtonTap", controller->handleConnectionButtonTap());
      return;
    }
    case ConnectionHeaderAction::loading: return;
  }
}

// Places the button 20 from the right edge, centred in height. In a card 400 wide with a button of
// 88 its left edge is 400 - 20 - 88 = 292.
void ConnectionCard::resizeEvent(QResizeEvent*) {
  const int w = int(button_->qeltParams().width.value_or(120));
  button_->setGeometry(width() - 20 - w, (height() - 44) / 2, w, 44);
  illustrationBox_->setGeometry(20, (height() - kIllustrationHeight) / 2, kIllustrationWidth, kIllustrationHeight);
}

void ConnectionCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 16, 16);
  p.fillPath(card, c.white);
  // One line each, cut with an ellipsis, between the illustration and the button.
  const int left = 20 + kIllustrationWidth + 16;
  // Reads the button's current geometry, so the text gives way when the button gets wider. With
  // the button at 292 the text runs from 108 to 276, leaving 168 for each line before it is cut.
  const int right = button_->geometry().left() - 16;
  AppTextStyle titleStyle = text.label;
  titleStyle.fontSize = 16;
  const QFont titleFont = titleStyle.font(), subFont = text.body.font();
  const QFontMetrics tm(titleFont), sm(subFont);
  // Both lines and the gap of 2 between them are centred as one block, so the spacing holds
  // whatever the font heights are.
  const int total = tm.height() + 2 + sm.height();
  const int top = (height() - total) / 2;
  p.setFont(titleFont);
  p.setPen(c.textPrimary);
  p.drawText(QRect(left, top, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             tm.elidedText(content_.title, Qt::ElideRight, right - left));
  p.setFont(subFont);
  p.setPen(c.textTertiary);
  p.drawText(QRect(left, top + tm.height() + 2, right - left, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             sm.elidedText(content_.subtitle, Qt::ElideRight, right - left));
}

}  // namespace zorva
