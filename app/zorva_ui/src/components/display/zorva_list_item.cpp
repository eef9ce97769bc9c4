/*
 * Builds a list row from a title, an optional subtitle and a trailing widget or chevron. The
 * constructor picks the surface once: a ZorvaCard when there is a tap handler, a plain painted box
 * otherwise, with the row as its child either way. ListItemRow reads the item's parameters and
 * theme on demand. Its heightFor, place and paintEvent repeat the same width and height sums, so a
 * change to one belongs in all three.
 */
#include "components/display/zorva_list_item.h"

#include <QPainter>
#include <cmath>

#include "components/display/zorva_card.h"
#include "foundation/icons/zorva_svg.h"
#include "foundation/text/zorva_text.h"

namespace zorva::ui {

namespace {
// The arrow shown when the caller gives no trailing widget. It ignores the mouse, so a press on it
// goes to the row beneath.
class Chevron : public QWidget {
 public:
  Chevron(QWidget* parent, double size, QColor color) : QWidget(parent), size_(size), color_(color) {
    setObjectName("zorva_list_item.chevron");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    int s = static_cast<int>(std::ceil(size));
    setFixedSize(s, s);
  }
  QSize sizeHint() const override { return size(); }

 protected:
  // The file points the other way; it is shown turned by half a turn.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The origin moves to the centre, the half turn is made and the origin moves back. Without the
    // two moves the arrow would turn about the top left corner and land outside the widget.
    p.translate(size_ / 2, size_ / 2);
    p.rotate(180);
    p.translate(-size_ / 2, -size_ / 2);
    // The arrow's measures are for a size of 20 and scale with it: at 30, k is 1.5 and the arrow
    // is about 11.2 by 20.4.
    double k = size_ / 20;
    paintSvg(p, QRectF(0, 0, size_, size_), {"assets/icons/list_item_chevron.svg"}, color_,
             QSizeF(7.44051 * k, 13.631 * k));
  }

 private:
  double size_;
  QColor color_;
};

// A static decorated box: the row's background and bottom divider.
class StaticSurface : public QWidget {
 public:
  StaticSurface(QWidget* parent, ZorvaBoxDecoration d) : QWidget(parent), d_(std::move(d)) {}
  ZorvaBoxDecoration d_;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    d_.paint(p, QRectF(rect()));
  }
};
}  // namespace

// Title and subtitle on the left, the trailing view on the right, and the
// bottom divider.
class ListItemRow : public QWidget {
 public:
  // Starts without a parent, because the ZorvaListItem constructor decides later which surface
  // adopts it.
  ListItemRow(ZorvaListItem* item) : QWidget(), item_(item) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
  }
  const ZorvaListItemThemeData& t() const { return ZorvaListItemThemeData::of(item_); }
  ZorvaListItemColors colors() const { return item_->p_.colors.value_or(t().colors); }
  ZorvaTextStyle titleStyle() const {
    const auto& p = item_->p_;
    return p.titleStyle.value_or(p.labelVariant == ZorvaListItemLabelVariant::primary
                                     ? t().primaryTitleStyle
                                     : t().secondaryTitleStyle);
  }
  ZorvaInsets padding() const { return item_->p_.padding.value_or(t().padding); }
  double trailingWidth() const {
    QWidget* tr = trailing();
    // The spacing counts only along with a trailing widget.
    return tr ? tr->sizeHint().width() + item_->p_.trailingSpacing.value_or(t().trailingSpacing) : 0;
  }
  // The caller's widget goes before the chevron. The result is null only until the item's
  // constructor has made the chevron, hence the null checks.
  QWidget* trailing() const { return item_->p_.trailing ? item_->p_.trailing : chevron; }
  double titleHeight(double textW) const {
    return titleHeights_.height(item_->p_.title, titleStyle(), textW, item_->p_.titleMaxLines.value_or(0));
  }
  double textHeight(double textW) const {
    const auto& p = item_->p_;
    double h = titleHeight(textW);
    if (p.subtitle)
      h += p.subtitleSpacing.value_or(t().subtitleSpacing) +
           subtitleHeights_.height(*p.subtitle, p.subtitleStyle.value_or(t().subtitleStyle), textW,
                                   p.subtitleMaxLines.value_or(0));
    return h;
  }
  int heightFor(int w) const {
    auto pad = padding();
    // The text gets what padding and trailing part leave. In a row of 300 with 16 on each side, a
    // trailing widget of 20 and a spacing of 8, that is 240.
    double textW = w - pad.horizontal() - trailingWidth();
    double content = std::max(textHeight(textW), trailing() ? double(trailing()->sizeHint().height()) : 0.0);
    return static_cast<int>(std::ceil(content + pad.vertical()));
  }
  void place() {
    auto pad = padding();
    QWidget* tr = trailing();
    if (!tr) return;
    QSize s = tr->sizeHint();
    double textW = width() - pad.horizontal() - trailingWidth();
    double contentH = std::max(textHeight(textW), double(s.height()));
    // Unless aligned to the top, the widget is centred against the taller of text and trailing
    // part: with a content height of 60, a widget of 20 and a top padding of 12, y is 32.
    double y = item_->rowAlignment() & Qt::AlignTop ? pad.top : pad.top + (contentH - s.height()) / 2;
    tr->setGeometry(static_cast<int>(width() - pad.right - s.width()), static_cast<int>(std::round(y)),
                    s.width(), s.height());
  }
  Chevron* chevron = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
  void paintEvent(QPaintEvent*) override {
    const auto& p = item_->p_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto pad = padding();
    auto c = colors();
    double textW = width() - pad.horizontal() - trailingWidth();
    double th = textHeight(textW);
    double contentH = std::max(th, trailing() ? double(trailing()->sizeHint().height()) : 0.0);
    // The same choice for the text block, which moves down only when the trailing widget is
    // taller.
    double y = item_->rowAlignment() & Qt::AlignTop ? pad.top : pad.top + (contentH - th) / 2;
    auto ts = titleStyle();
    // The title alone, whereas th above covers title, spacing and subtitle.
    double tH = titleHeight(textW);
    drawParagraph(painter, QRectF(pad.left, y, textW, tH), p.title, ts, c.titleColor, Qt::AlignLeft,
                  p.titleMaxLines.value_or(0));
    if (p.subtitle) {
      y += tH + p.subtitleSpacing.value_or(t().subtitleSpacing);
      auto ss = p.subtitleStyle.value_or(t().subtitleStyle);
      drawParagraph(painter, QRectF(pad.left, y, textW, height() - y), *p.subtitle, ss, c.subtitleColor,
                    Qt::AlignLeft, p.subtitleMaxLines.value_or(0));
    }
    double dw = p.dividerWidth.value_or(t().dividerWidth);
    // The divider lies inside the bottom edge and is not added in heightFor, so it shares space
    // with the bottom padding. A width of 0 hides it.
    if (dw > 0) painter.fillRect(QRectF(0, height() - dw, width(), dw), c.dividerColor);
  }

 private:
  ZorvaListItem* item_;
  // One cache for each text, as their heights are asked for in turn, during layout and again on
  // each paint.
  ParagraphHeightCache titleHeights_;
  ParagraphHeightCache subtitleHeights_;
};

ZorvaListItem::ZorvaListItem(ZorvaListItemParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Makes layouts ask heightForWidth, since wrapped text needs more height in a narrower row.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  const auto& t = ZorvaListItemThemeData::of(this);
  // The surface and chevron colours are copied once, here; the row looks up its text and divider
  // colours when it paints.
  auto colors = p_.colors.value_or(t.colors);
  auto* row = new ListItemRow(this);
  row_ = row;
  if (p_.trailing) {
    p_.trailing->setParent(row);
  } else {
    row->chevron = new Chevron(row, t.chevronSize, colors.chevronColor);
    row->chevron->setObjectName("zorva_list_item.chevron");
  }
  ZorvaBoxDecoration deco;
  deco.color = colors.background;
  if (p_.onTap) {
    ZorvaCardParams cp;
    // The card reparents the row to itself, so only the plain box below needs an explicit
    // setParent.
    cp.child = row;
    cp.onTap = p_.onTap;
    cp.onHapticFeedback = p_.onHapticFeedback;
    cp.semanticLabel = p_.semanticLabel;
    cp.decoration = deco;
    cp.hoverColor = colors.hoverBackground;
    cp.pressedColor = colors.pressedBackground;
    cp.animationDuration = ZorvaListItemThemeData::animationDurationOverrideOf(this);
    cp.disabledOpacity = t.disabledOpacity;
    card_ = new ZorvaCard(std::move(cp), this);
    surface_ = card_;
  } else {
    surface_ = new StaticSurface(this, deco);
    row->setParent(surface_);
  }
  surface_->setObjectName("zorva_list_item.surface");
}

Qt::Alignment ZorvaListItem::rowAlignment() const {
  if (p_.crossAxisAlignment) return *p_.crossAxisAlignment;
  // The default is top only when a subtitle meets a trailing widget from the caller. A subtitle
  // with the chevron is still centred.
  return p_.subtitle && p_.trailing ? Qt::AlignTop : Qt::AlignVCenter;
}

// The cast holds because the constructor stores nothing but a ListItemRow in row_.
int ZorvaListItem::heightForWidth(int w) const { return static_cast<ListItemRow*>(row_)->heightFor(w); }

void ZorvaListItem::resizeEvent(QResizeEvent*) {
  surface_->setGeometry(rect());
  // The row is a child of the surface, whose origin is that of the item, so the same rectangle
  // fits both.
  row_->setGeometry(rect());
}

}  // namespace zorva::ui
