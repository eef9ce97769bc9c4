/*
 * Draws text tabs and turns taps on them into callbacks. Setting the bar's parameters builds a
 * fresh row of items inside a scroll area, each item holding its label, its selected flag and its
 * callbacks. A tap runs the feedback callback first and then reports the item's index. An item
 * never changes its own selected flag, so the selection moves only when the owner hands the bar
 * new parameters. State changes of the interaction region start three colour transitions, and
 * painting reads their current values.
 */
#include "components/navigation/zorva_tab.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/text/zorva_stable_text.h"
#include "foundation/theme/zorva_selection_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

ZorvaTabItem::ZorvaTabItem(QString label, bool selected, std::function<void()> onTap,
                           std::function<void()> onFeedback, QWidget* parent)
    : QWidget(parent),
      label_(std::move(label)),
      selected_(selected),
      onTap_(std::move(onTap)),
      onFeedback_(std::move(onFeedback)),
      surface_(this),
      label_c_(this),
      indicator_(this) {
  setObjectName("zorva_tab_item.surface");
  interaction_ = new ZorvaInteractionRegion(this);
  interaction_->setOnTap([this] { handleTap(); });
  // Both regions lead to handleTap(), so either way of activating the tab gives the same feedback
  // and the same report.
  activation_ = new ZorvaActivationRegion(this, [this] { handleTap(); });
  activation_->setOutlineRadius(4);
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  // A marker child that carries the indicator's key while the tab is selected.
  indicatorMarker_ = new QWidget(this);
  indicatorMarker_->setObjectName("zorva_tab_item.indicator");
  indicatorMarker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  indicatorMarker_->setVisible(selected_);
  setProperty("zorvaRole", "button");
  setProperty("zorvaExcludeChildren", true);
  setAccessibleName(label_);
  setProperty("zorvaSelected", selected_);
  // The size has to be fixed before the marker is placed, because the marker's geometry is
  // computed from width() and height().
  setFixedSize(sizeHint());
  const auto& t = ZorvaTabThemeData::of(this);
  // Cutting the top down and rounding the height up makes the marker end exactly at the tab's
  // bottom edge: a 1.5 indicator in a tab 40 high gives top 38 and height 2.
  indicatorMarker_->setGeometry(0, static_cast<int>(height() - t.indicatorHeight), width(),
                                static_cast<int>(std::ceil(t.indicatorHeight)));
  sync();
}

void ZorvaTabItem::handleTap() {
  if (onFeedback_) onFeedback_();
  if (onTap_) {
    // The call runs on a copy, so the callable stays alive even if the handler leads to this tab
    // being torn down.
    auto cb = onTap_;
    cb();
  }
}

QColor ZorvaTabItem::labelColorFor(ZorvaStates s) const {
  const auto& t = ZorvaTabThemeData::of(this);
  const auto& sem = ZorvaSemanticThemeData::of(this);
  // Pressed is tested before hovered, so a tab that is both takes the pressed colour.
  if (s.pressed) return selected_ ? sem.accentPressed : sem.textTertiary;
  if (s.hovered) return selected_ ? sem.accentHover : t.hoverLabelColor;
  return selected_ ? t.selectedLabelColor : t.labelColor;
}

QColor ZorvaTabItem::indicatorColorFor(ZorvaStates s) const {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  if (s.pressed) return sem.accentPressed;
  if (s.hovered) return sem.accentHover;
  return ZorvaTabThemeData::of(this).indicatorColor;
}

void ZorvaTabItem::sync() {
  Duration d = ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this);
  auto s = states();
  surface_.animateTo(zorvaNeutralSurface(this, s.hovered, s.pressed), d);
  label_c_.animateTo(labelColorFor(s), d);
  indicator_.animateTo(indicatorColorFor(s), d);
}

QSize ZorvaTabItem::sizeHint() const {
  const auto& t = ZorvaTabThemeData::of(this);
  // Both text styles go into the measurement whatever selected_ says, so selecting a tab does not
  // change the size it asks for.
  QSizeF text = ZorvaStableText::stableSize(label_, t.textStyle, t.selectedTextStyle);
  return {static_cast<int>(std::ceil(text.width() + t.labelPadding.horizontal())),
          static_cast<int>(std::ceil(text.height() + t.labelPadding.vertical()))};
}

void ZorvaTabItem::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaTabThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box(rect());
  QColor s = surface_.value();
  if (s.alpha() > 0) {
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    p.fillPath(path, s);
  }
  // The style follows the selection at once, while its colour comes from the running transition.
  auto style = (selected_ ? t.selectedTextStyle : t.textStyle).withColor(label_c_.value());
  ZorvaStableText::paint(p, box.marginsRemoved(t.labelPadding.margins()), label_, style);
  if (selected_)
    p.fillRect(QRectF(0, box.height() - t.indicatorHeight, box.width(), t.indicatorHeight),
               indicator_.value());
}

ZorvaTabBar::ZorvaTabBar(ZorvaTabBarParams params, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setStyleSheet("QScrollArea{background:transparent;}");
  viewport()->setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setParams(std::move(params));
}

void ZorvaTabBar::setParams(ZorvaTabBarParams params) {
  p_ = std::move(params);
  const auto& t = ZorvaTabThemeData::of(this);
  auto* r = new QWidget();
  r->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(r);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(static_cast<int>(std::round(t.itemSpacing)));
  // The layout holds the row at its own size hint, so a narrow bar scrolls instead of squeezing
  // the tabs.
  row->setSizeConstraint(QLayout::SetFixedSize);
  // These pointers belong to the row about to be replaced; the list must not outlive it.
  items_.clear();
  for (int i = 0; i < p_.labels.size(); ++i) {
    auto* item = new ZorvaTabItem(
        p_.labels[i], i == p_.selectedIndex,
        [this, i] {
          // The index is fixed when the item is built, but the callback is looked up in p_ at the
          // time of the tap.
          if (p_.onChanged) p_.onChanged(i);
        },
        p_.onFeedback, r);
    row->addWidget(item);
    items_ << item;
  }
  // The owner often rebuilds from inside an item's handler: free the old row later.
  if (QWidget* old = takeWidget()) old->deleteLater();
  // setWidget() would delete a row still installed at once, which is why the old one is taken out
  // first. It also makes the scroll area the owner of the new row.
  setWidget(r);
  r->setAutoFillBackground(false);  // setWidget turns it on
  row_ = r;
  setProperty("zorvaRole", "group");
  setAccessibleName(p_.semanticLabel.value_or(QString()));
  updateGeometry();
}

QSize ZorvaTabBar::sizeHint() const { return row_ ? row_->sizeHint() : QSize(); }

}  // namespace zorva::ui
