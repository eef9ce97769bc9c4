/*
 * Builds a one-row trail inside a scroll area, once, from its parameters: a back action, then the
 * page names with separators between them. The pieces share one small widget class, which acts as
 * a button or as inert text depending on whether it receives an action. Which names appear comes
 * from visibleIndices(), and a tap reports the name's index in the full list.
 */
#include "components/navigation/zorva_breadcrumb.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/icons/zorva_svg.h"
#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/text/zorva_text.h"
#include "foundation/text/zorva_toolkit_texts.h"
#include "foundation/theme/zorva_selection_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

namespace {
// One text of the trail; activatable when it has an action.
class Crumb : public QWidget {
 public:
  Crumb(QString text, ZorvaTextStyle style, QColor color, std::function<void()> action, QMargins pad = {},
        bool backIcon = false, double iconSize = 0)
      : text_(std::move(text)),
        style_(std::move(style)),
        color_(color),
        pad_(pad),
        backIcon_(backIcon),
        iconSize_(iconSize),
        fill_(this) {
    // An action makes this a button whose fill follows the hovered and pressed states; both
    // regions get the same callable.
    if (action) {
      auto* interaction = new ZorvaInteractionRegion(this);
      interaction->setOnTap(action);
      auto* activation = new ZorvaActivationRegion(this, action);
      activation->setOutlineRadius(4);
      connect(interaction, &ZorvaInteractionRegion::statesChanged, this, [this, interaction] {
        auto s = interaction->states();
        fill_.animateTo(zorvaNeutralSurface(this, s.hovered, s.pressed),
                        ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
      });
      setProperty("zorvaRole", "button");
      setProperty("zorvaExcludeChildren", true);
    } else {
      // A name that cannot be activated is plain text.
      setAttribute(Qt::WA_TransparentForMouseEvents);
      setProperty("zorvaRole", "text");
      setAccessibleName(text_);
    }
    fill_.jumpTo(zorvaTransparentInteractionColor(ZorvaSemanticThemeData::of(this).hoverBackground));
    // Sizes are rounded up before the padding is added, so a fraction of a pixel does not cut the
    // text: 41.3 by 18.2 with 4 on the left and right becomes 50 by 19.
    QSizeF s = backIcon_ ? QSizeF(iconSize_, iconSize_) : singleLineSize(text_, style_);
    setFixedSize(
        QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))).grownBy(pad_));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor f = fill_.value();
    if (f.alpha() > 0) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), 4, 4);
      p.fillPath(path, f);
    }
    QRectF inner = QRectF(rect()).marginsRemoved(QMarginsF(pad_));
    if (backIcon_) {
      paintSvg(p, inner, {"assets/icons/breadcrumb_back.svg"}, color_,
               QSizeF(iconSize_ * 5.9524 / 12, iconSize_ * 10.9046 / 12));
    } else {
      drawLine(p, inner, text_, style_, color_, Qt::AlignLeft | Qt::AlignVCenter, false);
    }
  }

 private:
  QString text_;
  ZorvaTextStyle style_;
  QColor color_;
  QMargins pad_;
  bool backIcon_;
  double iconSize_;
  ZorvaTransition<QColor> fill_;
};
}  // namespace

// Up to four names are all shown. From five on, the first two and last two stay around the marker:
// 7 gives 0, 1, -1, 5, 6, and 5 hides only index 2. A count of 0 gives an empty list.
QList<int> ZorvaBreadcrumb::visibleIndices(int n) {
  if (n > 4) return {0, 1, -1, n - 2, n - 1};
  QList<int> all;
  for (int i = 0; i < n; ++i) all << i;
  return all;
}

ZorvaBreadcrumb::ZorvaBreadcrumb(ZorvaBreadcrumbParams params, QWidget* parent)
    : QScrollArea(parent), p_(std::move(params)) {
  setObjectName("zorva_breadcrumb");
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setProperty("zorvaRole", "group");
  setAccessibleName(p_.semanticLabel.value_or(QString()));
  const auto& t = ZorvaBreadcrumbThemeData::of(parent);
  auto style = p_.textStyle.value_or(t.textStyle);
  row_ = new QWidget();
  auto* l = new QHBoxLayout(row_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  // The row keeps its layout's size hint, so a trail wider than the view scrolls instead of being
  // squeezed.
  l->setSizeConstraint(QLayout::SetFixedSize);
  int v = static_cast<int>(std::round(t.backIconSize / 6));
  // Without onBack a callable that does nothing is passed, since a null one would turn the arrow
  // into inert text.
  auto* back = new Crumb(
      {}, style, t.colors.backIconColor, p_.onBack ? p_.onBack : [] {}, QMargins(0, v, 0, v), true,
      t.backIconSize);
  back->setObjectName("zorva_breadcrumb.back");
  back->setAccessibleName(p_.backLabel.value_or(zorvaBackButtonLabel()));
  l->addWidget(back);
  l->addSpacing(static_cast<int>(t.backGap));
  auto visible = visibleIndices(p_.items.size());
  for (int k = 0; k < visible.size(); ++k) {
    int i = visible[k];
    if (k > 0) {
      int sp = static_cast<int>(t.separatorPadding);
      auto* separator = new Crumb("/", style, t.colors.separatorColor, nullptr, QMargins(sp, 0, sp, 0));
      separator->setProperty("zorvaRole", "hidden");
      l->addWidget(separator);
    }
    if (i < 0) {
      auto* o = new Crumb("...", style, t.colors.overflowColor, nullptr);
      o->setObjectName("zorva_breadcrumb.overflow");
      o->setProperty("zorvaRole", "hidden");
      l->addWidget(o);
      continue;
    }
    // The last name gets no action, and the others get one only when onItemTap is set. The
    // captured index is the one in items, not the place in the row: with 7 names, the name right
    // after the marker reports 5.
    bool last = i == p_.items.size() - 1;
    std::function<void()> action;
    if (!last && p_.onItemTap) action = [this, i] { p_.onItemTap(i); };
    auto* c = new Crumb(p_.items[i], style, last ? t.colors.currentItemColor : t.colors.itemColor, action);
    c->setObjectName(QString("zorva_breadcrumb.item.%1").arg(i));
    c->setAccessibleName(p_.items[i]);
    l->addWidget(c);
  }
  setWidget(row_);
  // setWidget() turns the background fill on, so this has to follow it.
  row_->setAutoFillBackground(false);
}

// Reports the row's size rather than the scroll area's own hint; with the fixed vertical policy
// this sets the trail's height.
QSize ZorvaBreadcrumb::sizeHint() const { return row_->sizeHint(); }

}  // namespace zorva::ui
