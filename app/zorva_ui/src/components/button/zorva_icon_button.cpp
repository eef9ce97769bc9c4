/*
 * Runs a fixed-size button around one icon widget, which is enabled exactly when a press handler
 * is set. Parameters, interaction states and theme changes lead to sync(), which animates the
 * background and sets the icon colour. Painting covers only the rounded background, since the icon
 * is a child widget that draws itself.
 */
#include "components/button/zorva_icon_button.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/icons/zorva_icons.h"
#include "foundation/text/zorva_plain_tool_tip.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaIconButton::ZorvaIconButton(ZorvaIconButtonParams params, QWidget* parent)
    : QWidget(parent), background_(this) {
  setObjectName("zorva_icon_button.surface");
  interaction_ = new ZorvaInteractionRegion(this);
  // Starts with an empty action; setParams() installs the real one before the constructor ends.
  activation_ = new ZorvaActivationRegion(this, [] {});
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  connect(&ZorvaThemeHost::instance(), &ZorvaThemeHost::changed, this, [this] { sync(); });
  setParams(std::move(params));
}

void ZorvaIconButton::setParams(ZorvaIconButtonParams params) {
  setProperty("zorvaRole", "button");  // before the first accessibility event
  setProperty("zorvaExcludeChildren", true);
  if (p_.icon && p_.icon != params.icon) p_.icon->deleteLater();
  p_ = std::move(params);
  if (p_.icon) {
    p_.icon->setParent(this);
    p_.icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  bool enabled = static_cast<bool>(p_.onPressed);
  auto action = [this] {
    // The handler is looked up at the time of the press, so it is the latest one set. It is copied
    // because it may call setParams() and overwrite the stored function while running.
    if (p_.onPressed) {
      auto cb = p_.onPressed;
      cb();
    }
  };
  activation_->setEnabled(enabled);
  activation_->setOnActivate(action);
  activation_->setOutlineRadius(p_.borderRadius);
  setAccessibleName(p_.label);
  setToolTip(p_.showTooltip ? plainToolTip(p_.label) : QString());
  // Rounded up to whole pixels, as in sizeHint(): 39.5 becomes 40.
  int s = static_cast<int>(std::ceil(p_.size));
  setFixedSize(s, s);
  // Its state change repaints the button for the new parameters.
  interaction_->configure(enabled, enabled ? std::function<void()>(action) : nullptr);
}

QColor ZorvaIconButton::backgroundFor(ZorvaStates s) const {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  QColor hover = p_.hoverBackgroundColor.value_or(sem.hoverBackground);
  // The pressed colour falls back to the resolved hover colour, so setting only the hover colour
  // changes both states.
  QColor pressed = p_.pressedBackgroundColor.value_or(hover);
  QColor rest = p_.backgroundColor && p_.backgroundColor->alpha() > 0
                    ? *p_.backgroundColor
                    : zorvaTransparentInteractionColor(hover);
  // Disabled is tested first, so its colour wins over a hover or press reported at the same time.
  if (s.disabled) return sem.surface;
  if (s.pressed) return pressed;
  if (s.hovered) return hover;
  return rest;
}

QColor ZorvaIconButton::iconColor() const {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  if (!p_.onPressed) return sem.textTertiary;
  return p_.foregroundColor.value_or(sem.textSecondary);
}

void ZorvaIconButton::sync() {
  background_.animateTo(backgroundFor(states()),
                        ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  // The icon colour is set straight to its target, while the background gets there through the
  // transition.
  setAmbientIconColor(this, iconColor());
  update();
}

QSize ZorvaIconButton::sizeHint() const {
  int s = static_cast<int>(std::ceil(p_.size));
  return {s, s};
}

void ZorvaIconButton::resizeEvent(QResizeEvent*) {
  if (!p_.icon) return;
  QSize s = p_.icon->sizeHint();
  // Moves a rectangle of the icon's preferred size so that its centre meets the button's centre.
  p_.icon->setGeometry(QRect(QPoint(), s).translated(rect().center() - QRect(QPoint(), s).center()));
}

void ZorvaIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Limited to half the size: a radius of 30 on a button of 40 becomes 20, which gives a circle.
  double r = std::min(p_.borderRadius, p_.size / 2);
  path.addRoundedRect(QRectF(rect()), r, r);
  p.fillPath(path, background_.value());
}

}  // namespace zorva::ui
