/*
 * Implements a small button that paints an SVG over a rounded fill. setAction decides whether it
 * is live: it stores the callback, switches both regions on or off and calls sync(). That also
 * runs on each state change and starts the fill transition which paintEvent reads.
 */
#include "components/common/zorva_round_action.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaRoundAction::ZorvaRoundAction(SvgGenImage icon, QSizeF iconSize, double side, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), iconSize_(iconSize), side_(side), fill_(this) {
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] {
    if (action_) {
      // Calls a copy, as the action may call setAction and replace the stored function while it
      // runs.
      auto a = action_;
      a();
    }
  });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "button");
  setProperty("zorvaExcludeChildren", true);
  // Both setters use the regions, so they come after these are created. The null action leaves the
  // button disabled until a caller sets one.
  setSide(side);
  setAction(nullptr);
}

void ZorvaRoundAction::setAction(std::function<void()> action) {
  action_ = std::move(action);
  bool on = static_cast<bool>(action_);
  interaction_->setEnabled(on);
  interaction_->setOnTap(on ? std::function<void()>([this] {
    auto a = action_;
    a();
  })
                            : nullptr);
  activation_->setEnabled(on);
  sync();
}

void ZorvaRoundAction::setIcon(SvgGenImage icon, QSizeF iconSize) {
  icon_ = std::move(icon);
  iconSize_ = iconSize;
  update();
}

void ZorvaRoundAction::setIconColor(const QColor& c) {
  if (c == iconColor_) return;
  iconColor_ = c;
  update();
}

void ZorvaRoundAction::setLabel(const QString& label) { setAccessibleName(label); }

void ZorvaRoundAction::setSide(double side) {
  side_ = side;
  // The widget takes whole pixels, rounded up, while painting keeps the exact side: 23.5 makes a
  // widget of 24 with a box of 23.5 in it.
  int s = static_cast<int>(std::ceil(side));
  setFixedSize(s, s);
  activation_->setOutlineRadius(side / 2);
}

QSize ZorvaRoundAction::sizeHint() const {
  int s = static_cast<int>(std::ceil(side_));
  return {s, s};
}

QColor ZorvaRoundAction::fillFor(ZorvaStates s) const {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  if (s.pressed) return sem.pressedBackground;
  if (s.hovered) return sem.hoverBackground;
  // The resting fill is made from the hover colour, so it follows the theme along with it.
  return zorvaTransparentInteractionColor(sem.hoverBackground);
}

void ZorvaRoundAction::sync() {
  fill_.animateTo(fillFor(states()), ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
}

void ZorvaRoundAction::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box(0, 0, side_, side_);
  double r = radius_.value_or(side_ / 2);
  QColor fill = fill_.value();
  if (fill.alpha() > 0) {
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    p.fillPath(path, fill);
  }
  paintSvg(p, box, icon_, iconColor_, iconSize_);
}

}  // namespace zorva::ui
