/*
 * Draws a pill button by hand and opens the extra-chances sheet from it. build() caches the
 * translated text and the lock taken from the check-in state; sizeHint() and paintEvent() work
 * from that text. Mouse and keyboard both end in activate(), where the lock is tested.
 */
#include "feature/lucky_wheel/presentation/ui/page/lottery_chance_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/sheet/addition_lottery_chance_bottom_sheet.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

LotteryChanceButton::LotteryChanceButton(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("lottery_chance_button");
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  new HapticTap(this, HapticFeedbackType::lightImpact);
  requestBuild();
}

void LotteryChanceButton::build() {
  const auto t = watch(translationsProvider);
  const auto value = watch(checkInControllerProvider);
  text_ = t->pages().luckyWheel().chanceButton();
  // Before a state has loaded the button is unlocked.
  locked_ = value.valueOrNull() && value.valueOrNull()->isAnimating;
  setAccessibleName(text_);
  // The width depends on the text, so a language change must make the layout ask for the size
  // again.
  updateGeometry();
  update();
}

QSize LotteryChanceButton::sizeHint() const {
  const QFontMetrics fm(textOf(this).subtitle.font());
  // A text 60 wide gives 8 + 28 + 8 + 60 + 16 = 120. Painting puts the square at 6 and the text at
  // 42, which leaves 18 at the right end.
  return QSize(8 + 28 + 8 + fm.horizontalAdvance(text_) + 16, 40);
}

void LotteryChanceButton::activate() {
  // Testing the lock here covers direct callers as well as the two event handlers.
  if (locked_) return;
  openGetLotteryChanceSheet(this, container());
}

void LotteryChanceButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) activate();
}

void LotteryChanceButton::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) activate();
  else QWidget::keyPressEvent(e);
}

void LotteryChanceButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  const QSize hint = sizeHint();
  // In a wider widget the pill keeps its hinted width at the left edge; in a narrower one it
  // shrinks to fit. Vertically it is centred.
  const QRectF pill(0, (height() - 40) / 2.0, std::min(width(), hint.width()), 40);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(pill, 20, 20);
  const QRectF square(pill.left() + 6, pill.top() + 6, 28, 28);
  p.setBrush(QColor(0xFF, 0xEC, 0xF2));
  p.drawRoundedRect(square, 8, 8);
  paintSvg(p, square.adjusted(4, 4, -4, -4), assets::svg::starBadge);
  p.setPen(c.textPrimary);
  p.setFont(textOf(this).subtitle.font());
  p.drawText(QRectF(square.right() + 8, pill.top(), pill.width(), pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
             text_);
}

}  // namespace zorva
