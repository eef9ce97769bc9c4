/*
 * The indicator turns selection, enabled flag and pointer states into animated ring and halo
 * values, and both the bare radio and the labelled row draw through it. In each widget setParams
 * stores the new data, configures the two regions and calls sync, which sets transition targets;
 * paintEvent later reads the current values. A tap or activation ends in choose, which reports
 * true through onChanged but leaves the stored selection alone. The mark therefore moves only when
 * the owner calls setParams again.
 */
#include "components/selection/zorva_radio.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

ZorvaRadioIndicator::ZorvaRadioIndicator(QWidget* owner)
    : owner_(owner), ring_(owner), halo_(owner), width_(owner, 1.0), opacity_(owner, 1.0) {}

// Sets new targets for the four transitions and draws nothing itself. It can be called on any
// state change, since paint reads whatever values the transitions have reached.
void ZorvaRadioIndicator::update(bool selected, bool enabled, ZorvaStates s,
                                 std::optional<QColor> activeColor) {
  const auto& t = ZorvaRadioThemeData::of(owner_);
  const auto& sem = ZorvaSemanticThemeData::of(owner_);
  // The override colour counts only for a radio that is both selected and enabled. An unselected
  // ring keeps the theme's unselected colour, and a disabled selected one takes the theme's
  // disabled colour even if activeColor is set.
  QColor ring = !selected ? t.unselectedColor
                : enabled ? activeColor.value_or(t.selectedColor)
                          : t.disabledSelectedColor;
  if (enabled && selected) {
    // The accent test has to run before ring is overwritten on the next line. An explicit
    // activeColor is never treated as the accent, even when it has the same value.
    bool usesAccent = !activeColor && ring == sem.accent;
    ring = zorvaDarkenedFill(owner_, ring, usesAccent, s.hovered, s.pressed);
  }
  // The halo answers hover and press only while the radio is enabled and unselected. Once
  // selected, the ring itself shows these states through the darkened colour above.
  QColor halo = enabled && !selected ? zorvaNeutralSurface(owner_, s.hovered, s.pressed)
                                     : zorvaTransparentInteractionColor(sem.hoverBackground);
  Duration d = sem.effectiveInteractionDuration(owner_);
  ring_.animateTo(ring, d);
  halo_.animateTo(halo, d);
  width_.animateTo(selected ? t.selectedRingWidth : t.unselectedRingWidth, d);
  opacity_.animateTo(enabled ? 1.0 : t.disabledIndicatorOpacity, d, QEasingCurve(QEasingCurve::Linear));
}

void ZorvaRadioIndicator::paint(QPainter& p, const QRectF& box) const {
  const auto& t = ZorvaRadioThemeData::of(owner_);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The opacity is set before either shape, so halo and ring fade together. The surrounding save
  // and restore keep it from leaking into the caller's painter.
  p.setOpacity(opacity_.value());
  QRectF halo(QPointF(0, 0), QSizeF(t.size, t.size));
  halo.moveCenter(box.center());
  QColor hc = halo_.value();
  if (hc.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(hc);
    p.drawEllipse(halo);
  }
  // A pen is centred on its path, so the ellipse is made smaller by one pen width to hold the
  // outer edge still. With size 24, d is 22; a width of 2 gives an ellipse of 20, with its outer
  // edge at 22 and inner edge at 18. A width of 6 gives 16, again with the outer edge at 22, so
  // the ring thickens inwards.
  double d = t.size * 11 / 12;
  double w = width_.value();
  QRectF ring(QPointF(0, 0), QSizeF(d - w, d - w));
  ring.moveCenter(box.center());
  p.setPen(QPen(ring_.value(), w));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(ring);
  p.restore();
}

ZorvaRadio::ZorvaRadio(ZorvaRadioParams params, QWidget* parent) : QWidget(parent), indicator_(this) {
  setObjectName("zorva_radio.indicator");
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { choose(); });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "radio");
  setProperty("zorvaExcludeChildren", true);
  // Comes last because setParams dereferences both regions, which must exist by then.
  setParams(std::move(params));
}

void ZorvaRadio::setParams(ZorvaRadioParams params) {
  p_ = std::move(params);
  // This radio has no enabled flag of its own: the presence of a callback decides whether it
  // reacts and whether it is drawn as disabled.
  bool on = static_cast<bool>(p_.onChanged);
  interaction_->setEnabled(on);
  interaction_->setOnTap(on ? std::function<void()>([this] { choose(); }) : nullptr);
  activation_->setEnabled(on);
  const auto& t = ZorvaRadioThemeData::of(this);
  activation_->setOutlineRadius(t.size / 2);
  setAccessibleName(p_.semanticLabel.value_or(QString()));
  setProperty("zorvaChecked", p_.selected);
  // Rounding up keeps a fractional theme size from being clipped: 19.5 becomes 20. The fixed size
  // also stops a layout from stretching the radio.
  int s = static_cast<int>(std::ceil(t.size));
  setFixedSize(s, s);
  sync();
}

void ZorvaRadio::choose() {
  if (!p_.onChanged) return;
  // The callback may call setParams, which replaces p_.onChanged while it is running, so a copy is
  // called instead. A radio that is already selected reports true again.
  auto cb = p_.onChanged;
  cb(true);
}

void ZorvaRadio::sync() {
  indicator_.update(p_.selected, static_cast<bool>(p_.onChanged), states(), std::nullopt);
  update();
}

QSize ZorvaRadio::sizeHint() const {
  int s = static_cast<int>(std::ceil(ZorvaRadioThemeData::of(this).size));
  return {s, s};
}

void ZorvaRadio::paintEvent(QPaintEvent*) {
  QPainter p(this);
  indicator_.paint(p, QRectF(rect()));
}

ZorvaRadioLabel::ZorvaRadioLabel(ZorvaRadioLabelParams params, QWidget* parent)
    : QWidget(parent), indicator_(this), surface_(this), textOpacity_(this, 1.0) {
  setObjectName("zorva_radio_label.surface");
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { choose(); });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "radio");
  setProperty("zorvaExcludeChildren", true);
  setParams(std::move(params));
}

void ZorvaRadioLabel::setParams(ZorvaRadioLabelParams params) {
  p_ = std::move(params);
  // Unlike the bare radio, the row goes by its enabled flag alone. Without a callback it still
  // looks enabled and shows hover, and choose simply returns.
  interaction_->setEnabled(p_.enabled);
  interaction_->setOnTap(p_.enabled ? std::function<void()>([this] { choose(); }) : nullptr);
  activation_->setEnabled(p_.enabled);
  activation_->setOutlineRadius(ZorvaRadioThemeData::of(this).surfaceRadius);
  // A description is joined to the label for the accessible name, for example "Weekly, Sent on
  // Mondays".
  setAccessibleName(p_.description ? p_.label + ", " + *p_.description : p_.label);
  setProperty("zorvaChecked", p_.selected);
  // Label, description, style and padding all affect the height, so the layout must ask for it
  // again.
  updateGeometry();
  sync();
}

void ZorvaRadioLabel::choose() {
  if (!p_.enabled || !p_.onChanged) return;
  auto cb = p_.onChanged;
  cb(true);
}

void ZorvaRadioLabel::sync() {
  const auto& t = ZorvaRadioThemeData::of(this);
  auto s = states();
  indicator_.update(p_.selected, p_.enabled, s, p_.activeColor);
  surface_.animateTo(zorvaNeutralSurface(this, s.hovered, s.pressed),
                     ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  // The text fade keeps its length even when animations are disabled.
  textOpacity_.animateTo(p_.enabled ? 1.0 : t.disabledTextOpacity, t.textFadeDuration,
                         QEasingCurve(QEasingCurve::Linear));
  update();
}

ZorvaInsets ZorvaRadioLabel::padding() const {
  return p_.padding.value_or(ZorvaRadioThemeData::of(this).padding);
}
ZorvaTextStyle ZorvaRadioLabel::labelStyle() const {
  return p_.labelStyle.value_or(ZorvaRadioThemeData::of(this).labelStyle);
}

// Adds up the wrapped heights at the given width. A label of 20, a gap of 2 and a description of
// 16 give 38; without a description the gap is dropped too.
double ZorvaRadioLabel::textHeight(double w) const {
  const auto& t = ZorvaRadioThemeData::of(this);
  double h = paragraphHeight(p_.label, labelStyle(), w);
  if (p_.description) h += t.descriptionGap + paragraphHeight(*p_.description, t.descriptionStyle, w);
  return h;
}

int ZorvaRadioLabel::heightForWidth(int w) const {
  const auto& t = ZorvaRadioThemeData::of(this);
  auto pad = padding();
  // The text gets what padding, gap and indicator leave: 300 wide with 32 of padding, a gap of 12
  // and a size of 24 leaves 232. paintEvent repeats this sum, and the two must agree or the text
  // will wrap differently from the height reserved for it.
  double textW = w - pad.horizontal() - t.gap - t.size;
  // The indicator sets the minimum, so one short line of text cannot make the row lower than the
  // ring.
  return static_cast<int>(std::ceil(std::max(textHeight(textW), t.size) + pad.vertical()));
}

QSize ZorvaRadioLabel::sizeHint() const {
  const auto& t = ZorvaRadioThemeData::of(this);
  // The preferred width fits the wider of the two texts without wrapping, and the height is then
  // taken for that same width.
  double textW = textWidth(p_.label, labelStyle());
  if (p_.description) textW = std::max(textW, textWidth(*p_.description, t.descriptionStyle));
  int w = static_cast<int>(std::ceil(textW + padding().horizontal() + t.gap + t.size));
  return {w, heightForWidth(w)};
}

void ZorvaRadioLabel::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaRadioThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), t.surfaceRadius, t.surfaceRadius);
  QColor s = surface_.value();
  if (s.alpha() > 0) p.fillPath(path, s);
  auto pad = padding();
  double textW = width() - pad.horizontal() - t.gap - t.size;
  double th = textHeight(textW);
  // Text is centred in the full height, not in the padded area, so unequal top and bottom padding
  // would not shift it. The indicator below is centred the same way.
  double y = (height() - th) / 2;
  auto ls = labelStyle();
  double lh = paragraphHeight(p_.label, ls, textW);
  p.setOpacity(textOpacity_.value());
  drawParagraph(p, QRectF(pad.left, y, textW, lh), p_.label, ls, ls.color.value_or(Qt::black));
  if (p_.description)
    drawParagraph(p, QRectF(pad.left, y + lh + t.descriptionGap, textW, height()), *p_.description,
                  t.descriptionStyle, t.descriptionStyle.color.value_or(Qt::gray));
  p.setOpacity(1);
  // The indicator sets its own opacity while painting, so the fade of the text and that of the
  // ring stay independent.
  indicator_.paint(p, QRectF(width() - pad.right - t.size, (height() - t.size) / 2, t.size, t.size));
}

}  // namespace zorva::ui
