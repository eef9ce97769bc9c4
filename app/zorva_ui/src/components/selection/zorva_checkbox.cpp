/*
 * Draws a checkbox and a wider labelled row that contains one. Neither widget changes its own
 * value: a toggle reports the opposite value to the owner, who must pass it back through
 * setParams() for the display to change. That call is also where enabled state, accessibility
 * properties and colours are brought in line with the new parameters. In the labelled row the
 * inner box is embedded and gives up its own activation, because the row provides it. State
 * changes of the interaction regions start transitions that the paint code reads.
 */
#include "components/selection/zorva_checkbox.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

ZorvaCheckbox::ZorvaCheckbox(ZorvaCheckboxParams params, QWidget* parent) : QWidget(parent), fill_(this) {
  setObjectName("zorva_checkbox.indicator");
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { toggle(); });
  activation_->setOutlineRadius(4);
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "checkbox");
  setProperty("zorvaExcludeChildren", true);
  // The regions must exist by now, because setParams() sets them up along with the rest.
  setParams(std::move(params));
}

void ZorvaCheckbox::setParams(ZorvaCheckboxParams params) {
  p_ = std::move(params);
  interaction_->setEnabled(interactive());
  interaction_->setOnTap(interactive() ? std::function<void()>([this] { toggle(); }) : nullptr);
  // An embedded box stays out of activation however interactive it is, so new parameters cannot
  // switch it back on.
  activation_->setEnabled(interactive() && !embedded_);
  setAccessibleName(p_.semanticLabel.value_or(QString()));
  // An indeterminate box is announced as mixed and not as checked, even when its value is true.
  setProperty("zorvaChecked", p_.indeterminate ? false : p_.value);
  setProperty("zorvaMixed", p_.indeterminate);
  int s = static_cast<int>(std::ceil(ZorvaCheckboxThemeData::of(this).size));
  setFixedSize(s, s);
  sync();
}

void ZorvaCheckbox::setEmbedded(bool on) {
  embedded_ = on;
  activation_->setEnabled(interactive() && !embedded_);
}

QColor ZorvaCheckbox::fillFor(ZorvaStates s) const {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  const auto& c = p_.colors ? *p_.colors : ZorvaCheckboxThemeData::of(this).colors;
  // Disabled is decided first, so hovering or pressing has no effect on the fill of a disabled
  // box.
  if (s.disabled) return marked() ? c.disabledCheckedFill : c.disabledUncheckedFill;
  if (!marked()) {
    if (s.pressed) return sem.pressedBackground;
    if (s.hovered) return sem.hoverBackground;
    return c.uncheckedFill;
  }
  // The fill counts as the accent only when it comes from the theme and equals the semantic
  // accent; custom colours never do, even if they happen to match it.
  bool usesAccent = !p_.colors && c.checkedFill == sem.accent;
  return zorvaDarkenedFill(this, c.checkedFill, usesAccent, s.hovered, s.pressed);
}

void ZorvaCheckbox::sync() {
  fill_.animateTo(fillFor(states()), ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  update();
}

void ZorvaCheckbox::toggle() {
  if (!interactive()) return;
  // The owner usually answers by calling setParams(), which replaces p_ and the callback in it.
  // Calling a copy keeps the running callable alive.
  auto cb = p_.onChanged;
  // Only value is inverted and indeterminate plays no part: a mixed box with value false reports
  // true.
  cb(!p_.value);
}

QSize ZorvaCheckbox::sizeHint() const {
  int s = static_cast<int>(std::ceil(ZorvaCheckboxThemeData::of(this).size));
  return {s, s};
}

void ZorvaCheckbox::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaCheckboxThemeData::of(this);
  const auto& c = p_.colors ? *p_.colors : t.colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The drawn box is 18 by 18 whatever size the theme gives the widget, and it is centred in it.
  // The mark's coordinates below are offsets within these 18 units, so they have to change
  // together with it.
  QRectF box(QPointF(0, 0), QSizeF(18, 18));
  box.moveCenter(QRectF(rect()).center());
  QColor fill = fill_.value();
  double bw = marked() ? t.checkedBorderWidth : t.uncheckedBorderWidth;
  // A marked box takes its border from the animated fill, so border and fill fade as one.
  QColor bc = marked() ? fill : c.uncheckedBorder;
  // Inset by half the border width, so the stroke stays within the box.
  QRectF inner = box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.setPen(QPen(bc, bw));
  p.setBrush(fill);
  p.drawRoundedRect(inner, t.radius, t.radius);
  QPen mark(c.checkMark, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(mark);
  p.setBrush(Qt::NoBrush);
  // The dash wins over the check mark when both flags are set. It runs from 5 to 13 across the
  // box, at mid height.
  if (p_.indeterminate) {
    p.drawLine(QPointF(box.left() + 5, box.center().y()), QPointF(box.right() - 5, box.center().y()));
  } else if (p_.value) {
    QPainterPath path;
    // A short stroke runs down to the low point at (7.6, 12.4), then a long one up to the right.
    path.moveTo(box.left() + 4.5, box.top() + 9.3);
    path.lineTo(box.left() + 7.6, box.top() + 12.4);
    path.lineTo(box.left() + 13.6, box.top() + 5.8);
    p.drawPath(path);
  }
}

ZorvaCheckboxLabel::ZorvaCheckboxLabel(ZorvaCheckboxLabelParams params, QWidget* parent)
    : QWidget(parent), surface_(this) {
  setObjectName("zorva_checkbox_label.surface");
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Lets layouts ask heightForWidth(), since the text wraps and its height depends on the width
  // given.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  box_ = new ZorvaCheckbox({}, this);
  // Without this the row and its box would each offer an activation target for the same choice.
  box_->setEmbedded(true);
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { toggle(); });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "checkbox");
  setProperty("zorvaExcludeChildren", true);
  setParams(std::move(params));
}

void ZorvaCheckboxLabel::setParams(ZorvaCheckboxLabelParams params) {
  p_ = std::move(params);
  ZorvaCheckboxParams bp;
  bp.value = p_.value;
  bp.onChanged = p_.onChanged;
  bp.enabled = p_.enabled;
  bp.indeterminate = p_.indeterminate;
  // The box mirrors the row's values and shares its callback, so it has to be updated whenever p_
  // is replaced.
  box_->setParams(bp);
  interaction_->setEnabled(p_.enabled);
  interaction_->setOnTap(p_.enabled ? std::function<void()>([this] { toggle(); }) : nullptr);
  activation_->setEnabled(p_.enabled);
  activation_->setOutlineRadius(ZorvaCheckboxThemeData::of(this).surfaceRadius);
  setAccessibleName(p_.description ? p_.label + ", " + *p_.description : p_.label);
  setProperty("zorvaChecked", p_.indeterminate ? false : p_.value);
  setProperty("zorvaMixed", p_.indeterminate);
  // A new label or description can change the height needed, so the layout is told to ask again.
  updateGeometry();
  sync();
}

void ZorvaCheckboxLabel::toggle() {
  // An enabled row without a callback still shows hover and press, but a tap on it ends here.
  if (!p_.enabled || !p_.onChanged) return;
  auto cb = p_.onChanged;
  cb(!p_.value);
}

void ZorvaCheckboxLabel::sync() {
  auto s = states();
  surface_.animateTo(zorvaNeutralSurface(this, s.hovered, s.pressed),
                     ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  update();
}

QColor ZorvaCheckboxLabel::labelColor() const {
  const auto& c = ZorvaCheckboxThemeData::of(this).colors;
  return p_.enabled ? c.labelText : c.disabledText;
}

double ZorvaCheckboxLabel::textHeight(double w) const {
  const auto& t = ZorvaCheckboxThemeData::of(this);
  double h = paragraphHeight(p_.label, t.labelStyle, w);
  // The gap is counted only together with a description, so a row without one stays compact.
  if (p_.description) h += t.descriptionGap + paragraphHeight(*p_.description, t.descriptionStyle, w);
  return h;
}

int ZorvaCheckboxLabel::heightForWidth(int w) const {
  const auto& t = ZorvaCheckboxThemeData::of(this);
  // The text gets what padding, gap and box leave over: a width of 200 with 24 of padding, a gap
  // of 8 and a box of 18 leaves 150. paintEvent() uses the same sum; if the two drift apart, the
  // text wraps differently from the height reserved for it.
  double textW = w - t.padding.horizontal() - t.gap - t.size;
  // The box sets the lower limit, so a single short line does not make the row too low for it.
  return static_cast<int>(std::ceil(std::max(textHeight(textW), t.size) + t.padding.vertical()));
}

QSize ZorvaCheckboxLabel::sizeHint() const {
  const auto& t = ZorvaCheckboxThemeData::of(this);
  double textW = textWidth(p_.label, t.labelStyle);
  // The wider of the two texts decides, each measured as a single line.
  if (p_.description) textW = std::max(textW, textWidth(*p_.description, t.descriptionStyle));
  int w = static_cast<int>(std::ceil(textW + t.padding.horizontal() + t.gap + t.size));
  return {w, heightForWidth(w)};
}

void ZorvaCheckboxLabel::resizeEvent(QResizeEvent*) {
  const auto& t = ZorvaCheckboxThemeData::of(this);
  // The box sits at the right edge inside the padding, centred vertically; the text fills the left
  // side.
  box_->move(static_cast<int>(width() - t.padding.right - t.size), static_cast<int>((height() - t.size) / 2));
}

void ZorvaCheckboxLabel::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaCheckboxThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), t.surfaceRadius, t.surfaceRadius);
  QColor s = surface_.value();
  if (s.alpha() > 0) p.fillPath(path, s);
  double textW = width() - t.padding.horizontal() - t.gap - t.size;
  double th = textHeight(textW);
  // Label and description are centred as one block: a text height of 40 in a row of 60 starts at
  // 10.
  double y = (height() - th) / 2;
  double lh = paragraphHeight(p_.label, t.labelStyle, textW);
  drawParagraph(p, QRectF(t.padding.left, y, textW, lh), p_.label, t.labelStyle, labelColor());
  if (p_.description) {
    const auto& c = t.colors;
    // The description starts below the label by the same gap that textHeight() adds, so the block
    // ends where the measurement says.
    drawParagraph(p, QRectF(t.padding.left, y + lh + t.descriptionGap, textW, height()), *p_.description,
                  t.descriptionStyle, p_.enabled ? c.descriptionText : c.disabledText);
  }
}

}  // namespace zorva::ui
