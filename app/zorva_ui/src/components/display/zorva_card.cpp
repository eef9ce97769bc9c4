/*
 * Wraps a child in a surface that can be tapped and selected, with a decoration behind or in front
 * of the child. sync() is the hub, run after new parameters and on each state change: it turns the
 * state into a target decoration, starts the blend towards it and sets the opacity. Depending on
 * the layer setting, either the card or its CardForeground overlay then paints the result of
 * drawnDecoration().
 */
#include "components/display/zorva_card.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <cmath>

#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

// Lies over the child and paints the card's decoration when the foreground layer is chosen. A
// parent widget is painted beneath its children, so the card could not draw above the child by
// itself. Mouse events pass through to what lies below.
class CardForeground : public QWidget {
 public:
  explicit CardForeground(ZorvaCard* card) : QWidget(card), card_(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    card_->drawnDecoration().paint(p, QRectF(rect()));
  }

 private:
  ZorvaCard* card_;
};

ZorvaCard::ZorvaCard(ZorvaCardParams params, QWidget* parent)
    : QWidget(parent), progress_(this, 1.0), opacity_(this, 1.0) {
  setObjectName("zorva_card.decoration");
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { tap(); });
  // Must exist before setParams, which shows, raises and repaints it.
  foreground_ = new CardForeground(this);
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "button");
  setParams(std::move(params));
}

// The hover state can still change while the children go (a card deleted
// under the pointer); by then this is no longer a card to sync.
ZorvaCard::~ZorvaCard() { disconnect(interaction_, nullptr, this, nullptr); }

void ZorvaCard::setParams(ZorvaCardParams params) {
  // A different child replaces the old one, which is deleted from the event loop; the same pointer
  // is kept.
  if (p_.child && p_.child != params.child) p_.child->deleteLater();
  p_ = std::move(params);
  if (p_.child) p_.child->setParent(this);
  foreground_->setVisible(p_.decorationLayer == ZorvaCardDecorationLayer::foreground);
  // A newly parented child lands on top of its siblings, so the overlay has to be raised above it
  // again.
  foreground_->raise();
  interaction_->setEnabled(isEnabledCard());
  interaction_->setOnTap(isEnabledCard() ? std::function<void()>([this] { tap(); }) : nullptr);
  activation_->setEnabled(isEnabledCard());
  setAccessibleName(p_.semanticLabel.value_or(QString()));
  setProperty("zorvaSelected", p_.selected);
  // A label of its own stands for the child.
  setProperty("zorvaExcludeChildren", p_.semanticLabel.has_value());
  if (p_.width) setFixedWidth(static_cast<int>(std::round(*p_.width)));
  if (p_.height) setFixedHeight(static_cast<int>(std::round(*p_.height)));
  activation_->setOutlineRadius(p_.decoration.value_or(ZorvaCardThemeData::of(this).decoration).radius);
  updateGeometry();
  sync();
}

void ZorvaCard::tap() {
  if (!isEnabledCard()) return;
  if (p_.onHapticFeedback) p_.onHapticFeedback();
  // A copy, because the handler may call setParams and replace p_.onTap during the call.
  auto cb = p_.onTap;
  cb();
}

ZorvaBoxDecoration ZorvaCard::decorationFor(ZorvaStates s) const {
  const auto& t = ZorvaCardThemeData::of(this);
  ZorvaBoxDecoration base = p_.decoration.value_or(t.decoration);
  if (p_.selected) {
    // The card's own selected decoration goes before the theme's. With neither, a selected card
    // looks like an unselected one.
    auto sel = p_.selectedDecoration ? p_.selectedDecoration : t.selectedDecoration;
    if (sel) base = *sel;
  }
  QColor pressed = p_.pressedColor.value_or(t.pressedColor);
  QColor hover = p_.hoverColor.value_or(t.hoverColor);
  if (base.hasGradient()) {
    // Hover or press swaps the gradient for a flat colour, with press taking priority; at rest the
    // gradient stays.
    if (s.pressed || s.hovered) {
      base.gradient.clear();
      base.color = s.pressed ? pressed : hover;
    }
    return base;
  }
  // At rest, a missing or fully transparent colour is replaced by one made from the hover colour,
  // so the blend has a colour to start from.
  if (s.pressed)
    base.color = pressed;
  else if (s.hovered)
    base.color = hover;
  else if (!base.color || base.color->alpha() == 0)
    base.color = zorvaTransparentInteractionColor(hover);
  return base;
}

ZorvaBoxDecoration ZorvaCard::drawnDecoration() const {
  double k = progress_.value();
  // progress_ starts at 1.0, so from_ is not read until a first change of target has filled it.
  return k >= 1.0 ? to_ : ZorvaBoxDecoration::lerp(from_, to_, k);
}

double ZorvaCard::targetOpacity() const {
  return isEnabledCard() ? 1.0 : p_.disabledOpacity.value_or(ZorvaCardThemeData::of(this).disabledOpacity);
}

void ZorvaCard::sync() {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  Duration d = sem.effectiveInteractionDuration(
      this,
      p_.animationDuration ? p_.animationDuration : ZorvaCardThemeData::animationDurationOverrideOf(this));
  auto s = states();
  auto target = decorationFor(s);
  // An equal target leaves a running blend alone, so repeated calls do not restart it.
  if (!(target == to_)) {
    // Has to come before to_ and progress_ change, as it captures the mix on screen. A press
    // halfway into the hover blend then starts from that half blended look instead of jumping.
    from_ = drawnDecoration();
    to_ = target;
    // Into hover or press it animates; back to rest it changes at once.
    progress_.jumpTo(0.0);
    if (s.hovered || s.pressed)
      progress_.animateTo(1.0, d);
    else
      progress_.jumpTo(1.0);
  }
  double o = targetOpacity();
  opacity_.animateTo(o, d);
  // The effect is installed only while the card is dimmed, since Qt renders a widget with an
  // effect, children included, through an offscreen pixmap.
  if (o < 1.0 && !opacityEffect_) {
    opacityEffect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacityEffect_);
  }
  if (opacityEffect_) opacityEffect_->setOpacity(o);
  if (o >= 1.0 && opacityEffect_) {
    // Qt deletes the old effect in this call, so the pointer is cleared with it and a later
    // dimming creates a new one.
    setGraphicsEffect(nullptr);
    opacityEffect_ = nullptr;
  }
  update();
  foreground_->update();
}

QSize ZorvaCard::sizeHint() const {
  QSize c = p_.child ? p_.child->sizeHint() : QSize();
  QSize s(static_cast<int>(std::ceil(c.width() + p_.padding.horizontal())),
          static_cast<int>(std::ceil(c.height() + p_.padding.vertical())));
  if (p_.width) s.setWidth(static_cast<int>(*p_.width));
  if (p_.height) s.setHeight(static_cast<int>(*p_.height));
  return s;
}

// A fixed height takes precedence over the height the child would want for its width.
bool ZorvaCard::hasHeightForWidth() const { return p_.child && p_.child->hasHeightForWidth() && !p_.height; }

int ZorvaCard::heightForWidth(int w) const {
  if (!hasHeightForWidth()) return sizeHint().height();
  // The child is measured at the width left inside the padding, and the vertical padding is added
  // back. With 16 on each side, a card of 300 asks the child about 268.
  return p_.child->heightForWidth(static_cast<int>(w - p_.padding.horizontal())) +
         static_cast<int>(std::ceil(p_.padding.vertical()));
}

void ZorvaCard::resizeEvent(QResizeEvent*) {
  if (p_.child) p_.child->setGeometry(rect().marginsRemoved(p_.padding.margins().toMargins()));
  foreground_->setGeometry(rect());
  foreground_->raise();
}

void ZorvaCard::paintEvent(QPaintEvent*) {
  if (p_.decorationLayer != ZorvaCardDecorationLayer::background) return;
  QPainter p(this);
  drawnDecoration().paint(p, QRectF(rect()));
}

}  // namespace zorva::ui
