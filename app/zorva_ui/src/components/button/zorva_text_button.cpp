/*
 * Draws a button from a text label or a child widget and runs its callback. New parameters, a
 * change of interaction state and a theme change all end in sync(), which starts the transitions
 * that paintEvent later reads. The surface has two modes, picked by the alpha of the resting
 * background: a fully transparent one fades a fill in by opacity, any other blends from colour to
 * colour. sync() and paintEvent both make this test and must agree on it.
 */
#include "components/button/zorva_text_button.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/icons/zorva_icons.h"
#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaTextButton::ZorvaTextButton(ZorvaTextButtonParams params, QWidget* parent)
    : QWidget(parent), opacity_(this, 0.0), surface_(this), foreground_(this) {
  setObjectName("zorva_text_button.surface");
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { activate(); });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  connect(&ZorvaThemeHost::instance(), &ZorvaThemeHost::changed, this, [this] { sync(); });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Comes last, because setParams uses both regions and ends in sync().
  setParams(std::move(params));
}

void ZorvaTextButton::setParams(ZorvaTextButtonParams params) {
  setProperty("zorvaRole", "button");  // before the first accessibility event
  setProperty("zorvaExcludeChildren", true);
  // Passing the same child again keeps it; only a different one is dropped. deleteLater waits for
  // the event loop, so code of the old child that is still on the stack can finish.
  if (p_.child && p_.child != params.child) p_.child->deleteLater();
  p_ = std::move(params);
  if (p_.child) {
    p_.child->setParent(this);
    // Mouse events pass through the child to the button, so hover and press cover the whole area.
    p_.child->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  setAccessibleName(p_.label);
  interaction_->setEnabled(isEnabledButton());
  // Enabled needs both the flag and an onPressed callback; without either, the tap handler is
  // cleared too.
  interaction_->setOnTap(isEnabledButton() ? std::function<void()>([this] { activate(); }) : nullptr);
  activation_->setEnabled(isEnabledButton());
  activation_->setOutlineRadius(p_.borderRadius.value_or(ZorvaTextButtonThemeData::of(this).borderRadius));
  updateGeometry();
  sync();
}

QColor ZorvaTextButton::restingBackground() const {
  return p_.backgroundColor.value_or(ZorvaTextButtonThemeData::of(this).background);
}

// The order of the tests is the priority: a button that is both hovered and pressed takes the
// pressed colour, and a disabled one ignores both.
QColor ZorvaTextButton::backgroundFor(ZorvaStates s) const {
  const auto& t = ZorvaTextButtonThemeData::of(this);
  if (s.disabled) return restingBackground();
  if (s.pressed) return p_.pressedBackgroundColor.value_or(t.pressedBackground);
  if (s.hovered) return p_.hoverBackgroundColor.value_or(t.hoverBackground);
  return restingBackground();
}

QColor ZorvaTextButton::foregroundFor(ZorvaStates s) const {
  const auto& t = ZorvaTextButtonThemeData::of(this);
  if (s.disabled) return p_.disabledForegroundColor.value_or(t.disabledForeground);
  if (s.pressed) return p_.pressedForegroundColor.value_or(t.pressedForeground);
  if (s.hovered) return p_.hoverForegroundColor.value_or(t.hoverForeground);
  return p_.foregroundColor.value_or(t.foreground);
}

double ZorvaTextButton::elevationFor(ZorvaStates s) const {
  const auto& t = ZorvaTextButtonThemeData::of(this);
  if (s.disabled) return 0;
  if (s.pressed) return t.pressedElevation;
  if (s.hovered) return t.hoverElevation;
  return 0;
}

void ZorvaTextButton::sync() {
  Duration d = ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this);
  auto s = states();
  // Only the transition of the current mode is driven. With a transparent resting background,
  // hover or press heads for opacity 1 and rest for 0.
  if (restingBackground().alpha() == 0) {
    opacity_.animateTo(!s.disabled && (s.hovered || s.pressed) ? 1.0 : 0.0, d);
  } else {
    surface_.animateTo(backgroundFor(s), d);
  }
  foreground_.animateTo(foregroundFor(s), d);
  update();
}

void ZorvaTextButton::activate() {
  if (!isEnabledButton()) return;
  if (p_.onHapticFeedback) p_.onHapticFeedback();
  // Runs a copy, since the callback may call setParams and so replace p_.onPressed during its own
  // call.
  auto cb = p_.onPressed;
  cb();
}

QSize ZorvaTextButton::sizeHint() const {
  const auto& t = ZorvaTextButtonThemeData::of(this);
  ZorvaInsets pad = p_.padding.value_or(t.padding);
  QSizeF content =
      p_.child ? QSizeF(p_.child->sizeHint()) : singleLineSize(p_.label, p_.textStyle.value_or(t.textStyle));
  // The minimum size is a floor for the padded size, not for the content alone. Content 50.2 wide
  // with 24 of horizontal padding gives 74.2, which is rounded up to 75 so that nothing is cut
  // off.
  double w = std::max(p_.minimumSize.width(), content.width() + pad.horizontal());
  double h = std::max(p_.minimumSize.height(), content.height() + pad.vertical());
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void ZorvaTextButton::resizeEvent(QResizeEvent*) {
  if (!p_.child) return;
  const auto& t = ZorvaTextButtonThemeData::of(this);
  QRect inner = rect().marginsRemoved(p_.padding.value_or(t.padding).margins().toMargins());
  // The child keeps its size hint and is only ever cut down to the padded area, not stretched. A
  // child 40 wide in an area of 100 is centred with 30 on each side.
  QSize s = p_.child->sizeHint().boundedTo(inner.size());
  QRect r(QPoint(), s);
  if (p_.alignment & Qt::AlignLeft)
    r.moveLeft(inner.left());
  else
    r.moveLeft(inner.left() + (inner.width() - s.width()) / 2);
  r.moveTop(inner.top() + (inner.height() - s.height()) / 2);
  // The child is a widget of its own, so the painter's translation in paintEvent does not move it
  // and the offset is applied here as well.
  p_.child->setGeometry(r.translated(p_.paintOffset.toPoint()));
}

void ZorvaTextButton::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaTextButtonThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(p_.paintOffset);
  QRectF box = rect();
  // Limited to half the shorter side: a box of 100 by 30 with a radius of 20 is drawn with 15.
  double radius = std::min(p_.borderRadius.value_or(t.borderRadius), std::min(box.width(), box.height()) / 2);
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  auto s = states();
  double elevation = elevationFor(s);
  if (elevation > 0) {
    QPainterPath sh;
    // The shadow is the same shape moved down by half the elevation, 2 pixels for an elevation of
    // 4. It is painted first so that the surface covers all but its lower edge.
    sh.addRoundedRect(box.translated(0, elevation / 2), radius, radius);
    p.fillPath(sh, t.shadowColor);
  }
  if (restingBackground().alpha() == 0) {
    double o = opacity_.value();
    if (o > 0) {
      QColor c = p_.pressedBackgroundColor.value_or(t.pressedBackground);
      // While the surface fades out neither state is set, so the hover colour is the one that
      // fades, even after a press.
      if (!s.pressed) c = p_.hoverBackgroundColor.value_or(t.hoverBackground);
      p.setOpacity(o);
      p.fillPath(shape, c);
      p.setOpacity(1);
    }
  } else {
    p.fillPath(shape, surface_.value());
  }
  QColor fg = foreground_.value();
  // Written only when the colour differs, so that a repaint in the same colour leaves the ambient
  // value alone.
  if (ambientIconColor(this) != fg) setAmbientIconColor(this, fg);
  setProperty("textColor", fg);
  if (p_.child) return;
  ZorvaInsets pad = p_.padding.value_or(t.padding);
  QRectF inner = box.marginsRemoved(pad.margins());
  auto style = p_.textStyle.value_or(t.textStyle);
  // An unset limit and a limit of 1 both take the single line path.
  if (p_.maxLines && *p_.maxLines > 1)
    drawParagraph(p, inner, p_.label, style, fg, p_.alignment, *p_.maxLines);
  else
    drawLine(p, inner, p_.label, style, fg, p_.alignment | Qt::AlignVCenter, true);
}

}  // namespace zorva::ui
