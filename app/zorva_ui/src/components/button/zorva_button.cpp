/*
 * Draws and runs the button from a single parameter set. New parameters, interaction state changes
 * and theme changes all lead to syncTargets(), which resolves the look for the current states and
 * animates the background and foreground towards it. Painting uses those animated colours, while
 * the border and progress come straight from the resolved look. Size hint, icon placement and text
 * placement share one content width, and both taps and the activation region end in activate().
 */
#include "components/button/zorva_button.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/icons/zorva_icons.h"
#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaButton::ZorvaButton(ZorvaButtonParams params, QWidget* parent)
    : QWidget(parent), background_(this), foreground_(this) {
  setObjectName("zorva_button.decoration");
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { activate(); });
  activation_->setOutlineRadius(1000);
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { syncTargets(); });
  connect(&ZorvaThemeHost::instance(), &ZorvaThemeHost::changed, this, [this] {
    // A theme can change the size style as well as the colours, so the layout has to ask for the
    // size again.
    updateGeometry();
    syncTargets();
  });
  setParams(std::move(params));
}

void ZorvaButton::setParams(ZorvaButtonParams params) {
  setProperty("zorvaRole", "button");  // before the first accessibility event
  setProperty("zorvaExcludeChildren", true);
  // A child widget handed in again is kept; only a replaced one is scheduled for deletion.
  if (p_.icon && p_.icon != params.icon) p_.icon->deleteLater();
  if (p_.loadingIndicator && p_.loadingIndicator != params.loadingIndicator)
    p_.loadingIndicator->deleteLater();
  p_ = std::move(params);
  for (QWidget* w : {p_.icon, p_.loadingIndicator}) {
    if (w) {
      w->setParent(this);
      // Lets mouse events over the icon or indicator reach the button instead of stopping at the
      // child.
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
  }
  setAccessibleName(p_.semanticLabel.value_or(p_.label));
  interaction_->setEnabled(isEnabledButton());
  interaction_->setOnTap([this] { activate(); });
  if (!isEnabledButton()) interaction_->setOnTap(nullptr);
  activation_->setEnabled(isEnabledButton());
  const auto& ts = sizeStyle();
  // A width in the parameters wins over the one in the size style. Infinity means to fill the
  // space on offer: the horizontal policy becomes Expanding, and sizeHint() falls back to the
  // content width.
  std::optional<double> w = p_.width ? p_.width : ts.width;
  if (w && std::isinf(*w))
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  else
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  updateGeometry();
  syncTargets();
  // Needed besides the resize handler, because a new icon or a switch of loading can leave the
  // size unchanged.
  placeChildren();
}

const ZorvaButtonSizeStyle& ZorvaButton::sizeStyle() const {
  const auto& t = ZorvaButtonThemeData::of(this);
  switch (p_.size) {
    case ZorvaButtonSize::large:
      return t.largeSizeStyle;
    case ZorvaButtonSize::medium:
      return t.mediumSizeStyle;
    case ZorvaButtonSize::mini:
      return t.miniSizeStyle;
  }
  return t.largeSizeStyle;
}

ZorvaButtonLook ZorvaButton::resolveLook(ZorvaStates s) const {
  const auto& t = ZorvaButtonThemeData::of(this);
  const bool filled = p_.variant == ZorvaButtonVariant::filled;
  // A colour given in the parameters wins; otherwise the variant decides which theme colour
  // applies.
  auto pick = [filled](const std::optional<QColor>& param, const QColor& f, const QColor& o) {
    return param.value_or(filled ? f : o);
  };
  QColor bg = pick(p_.backgroundColor, t.filledBackground, t.outlinedBackground);
  QColor hoverBg = pick(p_.hoverBackgroundColor, t.filledHoverBackground, t.outlinedHoverBackground);
  QColor pressedBg = pick(p_.pressedBackgroundColor, t.filledPressedBackground, t.outlinedPressedBackground);
  QColor disabledBg =
      pick(p_.disabledBackgroundColor, t.filledDisabledBackground, t.outlinedDisabledBackground);
  QColor fg = pick(p_.foregroundColor, t.filledForeground, t.outlinedForeground);
  QColor hoverFg = pick(p_.hoverForegroundColor, t.filledHoverForeground, t.outlinedHoverForeground);
  QColor pressedFg = pick(p_.pressedForegroundColor, t.filledPressedForeground, t.outlinedPressedForeground);
  QColor disabledFg =
      pick(p_.disabledForegroundColor, t.filledDisabledForeground, t.outlinedDisabledForeground);
  // A fully transparent resting colour is replaced by one computed from the hover colour, which is
  // the colour it is animated to and from.
  if (bg.alpha() == 0) bg = zorvaTransparentInteractionColor(hoverBg);

  const bool enabled = isEnabledButton();
  // Loading takes precedence over the disabled look, so a button disabled while it loads does not
  // switch to the disabled colours.
  const bool disabledLook = !enabled && !p_.loading;
  const bool loadingOutlined = p_.loading && !filled;
  ZorvaButtonLook look;
  // The first match wins, so pressed beats hovered. A filled button that is loading matches
  // neither of the first two cases and still follows the pointer states.
  if (loadingOutlined)
    look.background = pressedBg;
  else if (disabledLook)
    look.background = disabledBg;
  else if (s.pressed)
    look.background = pressedBg;
  else if (s.hovered)
    look.background = hoverBg;
  else
    look.background = bg;

  if (loadingOutlined)
    look.foreground = fg;
  else if (disabledLook)
    look.foreground = disabledFg;
  else if (s.pressed)
    look.foreground = pressedFg;
  else if (s.hovered)
    look.foreground = hoverFg;
  else
    look.foreground = fg;

  // A border from the parameters applies in every state. Without one, an outlined button drops its
  // border while loading, disabled or pressed, and a filled button has one in its foreground
  // colour unless it is loading or disabled.
  if (p_.border) {
    look.border = p_.border;
  } else if (!filled) {
    if (!p_.loading && !disabledLook && !s.pressed)
      look.border = ZorvaBorder{t.outlinedBorderColor, t.borderWidth};
  } else if (!p_.loading && enabled) {
    look.border = ZorvaBorder{look.foreground, t.borderWidth};
  }
  // Progress is left out while loading and otherwise limited to 0 to 1, so 1.4 counts as 1.
  if (p_.progress && !p_.loading) look.progress = std::clamp(*p_.progress, 0.0, 1.0);
  look.progressColor = p_.progressColor.value_or(t.progressColor);
  return look;
}

void ZorvaButton::syncTargets() {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  Duration d =
      sem.effectiveInteractionDuration(this, ZorvaButtonThemeData::animationDurationOverrideOf(this));
  auto l = look();
  background_.animateTo(l.background, d);
  foreground_.animateTo(l.foreground, d);
  // The border or progress can change while both colours stay the same, so a repaint is requested
  // in any case.
  update();
}

double ZorvaButton::contentWidth() const {
  // The label does not count while loading, so a button without a set width can become narrower;
  // 20 is the width of the built-in loading image.
  if (p_.loading) return p_.loadingIndicator ? p_.loadingIndicator->sizeHint().width() : 20.0;
  const auto& t = ZorvaButtonThemeData::of(this);
  double w = textWidth(p_.label, p_.textStyle.value_or(sizeStyle().textStyle));
  if (p_.icon) w += p_.icon->sizeHint().width() + p_.iconSpacing.value_or(t.iconSpacing);
  // Rounded up so that a fraction of a pixel is not lost: text of 61.2, an icon of 20 and spacing
  // of 8 make 89.2, which becomes 90.
  return std::ceil(w);
}

QSize ZorvaButton::sizeHint() const {
  const auto& ss = sizeStyle();
  double h = p_.height.value_or(ss.height);
  double minW = p_.minWidth.value_or(ss.minWidth);
  ZorvaInsets pad = p_.padding.value_or(ss.padding);
  std::optional<double> w = p_.width ? p_.width : ss.width;
  // A finite width is used as it stands, even below minWidth. Otherwise content of 90 with 16 of
  // padding on each side gives 122, or minWidth if that is larger.
  double width = (w && !std::isinf(*w)) ? *w : std::max(minW, pad.horizontal() + contentWidth());
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(h)));
}

void ZorvaButton::resizeEvent(QResizeEvent*) { placeChildren(); }

void ZorvaButton::placeChildren() {
  const auto& ss = sizeStyle();
  ZorvaInsets pad = p_.padding.value_or(ss.padding);
  QRectF inner = QRectF(rect()).marginsRemoved(pad.margins());
  if (p_.icon) p_.icon->setVisible(!p_.loading);
  if (p_.loadingIndicator) p_.loadingIndicator->setVisible(p_.loading);
  if (p_.loading && p_.loadingIndicator) {
    QSize s = p_.loadingIndicator->sizeHint();
    p_.loadingIndicator->setGeometry(
        QRect(QPoint(0, 0), s).translated(rect().center() - QRect(QPoint(), s).center()));
  }
  if (!p_.loading && p_.icon) {
    QSize s = p_.icon->sizeHint();
    // paintEvent() works out the same centred block to place the text after the icon, so the two
    // must change together. With the inner area centred at x = 60 and content of 80, the icon
    // starts at 20.
    double cw = std::min(contentWidth(), inner.width());
    double x = inner.center().x() - cw / 2;
    p_.icon->setGeometry(static_cast<int>(std::round(x)),
                         static_cast<int>(std::round(inner.center().y() - s.height() / 2.0)), s.width(),
                         s.height());
  }
}

void ZorvaButton::activate() {
  if (!isEnabledButton()) return;
  if (p_.onHapticFeedback) p_.onHapticFeedback();
  // The handler may call setParams(), which overwrites the stored function while it runs, so a
  // copy is called.
  auto cb = p_.onPressed;
  cb();
}

void ZorvaButton::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaButtonThemeData::of(this);
  const auto& ss = sizeStyle();
  auto l = look();
  QColor bg = background_.value();
  QColor fg = foreground_.value();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box = rect();
  // Limited to half the shorter side: a radius of 1000 on a 200 x 48 button becomes 24, which
  // gives round ends.
  double radius = std::min(p_.borderRadius.value_or(t.borderRadius), std::min(box.width(), box.height()) / 2);
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  for (const auto& sh : p_.boxShadow) {
    QPainterPath s;
    // Each shadow is the button's shape moved by its offset and filled with one colour, painted
    // first so that the button covers it.
    s.addRoundedRect(box.translated(sh.offset), radius, radius);
    p.fillPath(s, sh.color);
  }
  if (l.progress) {
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, l.progressColor);
    g.setColorAt(*l.progress, l.progressColor);
    g.setColorAt(std::min(1.0, *l.progress + 1e-6), bg);
    g.setColorAt(1, bg);
    p.fillPath(shape, g);
  } else {
    p.fillPath(shape, bg);
  }
  // Passes the animated foreground on to the icon as it changes; the comparison avoids setting the
  // same colour at every paint.
  if (ambientIconColor(this) != fg) setAmbientIconColor(this, fg);
  ZorvaInsets pad = p_.padding.value_or(ss.padding);
  QRectF inner = box.marginsRemoved(pad.margins());
  if (p_.loading) {
    if (!p_.loadingIndicator)
      paintSvg(p, QRectF(box.center() - QPointF(10, 2), QSizeF(20, 4)), {"assets/icons/button_loading.svg"},
               fg);
  } else {
    double iconW = p_.icon ? p_.icon->sizeHint().width() + p_.iconSpacing.value_or(t.iconSpacing) : 0;
    double cw = std::min(contentWidth(), inner.width());
    // The text gets what is left after the icon and its spacing, so on a narrow button the text
    // box gives way first and stops at 0.
    double textW = std::max(0.0, cw - iconW);
    QRectF textBox(inner.center().x() - cw / 2 + iconW, inner.top(), textW, inner.height());
    drawLineScaledDown(p, textBox, p_.label, p_.textStyle.value_or(ss.textStyle), fg);
  }
  if (l.border && l.border->width > 0) {
    // A border in the foreground colour uses the animated value, so it changes along with the
    // label instead of jumping ahead to the target.
    QColor bc = l.border->color == l.foreground ? fg : l.border->color;
    double w = l.border->width;
    // A stroke is centred on its path, so the rectangle moves in by half the width to keep the
    // stroke inside the widget: a width of 2 moves each side by 1. The radius shrinks by the same
    // amount to stay parallel to the edge.
    QRectF b = box.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.setPen(QPen(bc, w));
    p.setBrush(Qt::NoBrush);
    double r = std::max(0.0, radius - w / 2);
    p.drawRoundedRect(b, r, r);
  }
}

}  // namespace zorva::ui
