/*
 * Builds a vertical rail once from its parameters: the main destinations at the top, the secondary
 * ones and a profile entry at the bottom. An item turns hover, press and selection into colours in
 * sync(), which starts the transitions that paintEvent() then reads. A tap only calls the matching
 * callback; the rail does not change the selection itself. The rail's surface has transitions of
 * its own, retargeted by followTheme() when the theme host reports a change or painting finds
 * other theme values in effect.
 */
#include "components/navigation/zorva_navigation_rail.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

// The icons start without a parent and the item's constructor adopts them. Copies of a destination
// share the same pointers, so one destination can serve only one item.
ZorvaNavigationDestination ZorvaNavigationDestination::ofIcons(const ZorvaIconData& icon, QString label,
                                                               const ZorvaIconData& selectedIcon) {
  return {new ZorvaIcon(icon, 20), std::move(label), new ZorvaIcon(selectedIcon, 20)};
}

ZorvaNavigationItem::ZorvaNavigationItem(std::optional<ZorvaNavigationDestination> destination, QString label,
                                         bool selected, bool extended, std::function<void()> onTap,
                                         QWidget* avatar, QWidget* parent)
    : QWidget(parent),
      destination_(std::move(destination)),
      labelText_(std::move(label)),
      selected_(selected),
      extended_(extended),
      onTap_(std::move(onTap)),
      avatar_(avatar),
      background_(this),
      icon_(this),
      label_(this) {
  setObjectName("zorva_navigation_item.surface");
  auto run = [this] {
    if (onTap_) onTap_();
  };
  interaction_ = new ZorvaInteractionRegion(this);
  interaction_->setOnTap(run);
  activation_ = new ZorvaActivationRegion(this, run);
  const auto& t = ZorvaNavigationRailThemeData::of(parent);
  activation_->setOutlineRadius(t.itemRadius);
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  // The avatar and the icons let mouse events through, so hover and taps reach the item across its
  // whole area.
  if (avatar_) {
    avatar_->setParent(this);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  if (destination_) {
    for (QWidget* icon : {destination_->icon, destination_->selectedIcon}) {
      if (!icon) continue;
      icon->setParent(this);
      icon->setAttribute(Qt::WA_TransparentForMouseEvents);
      icon->setFocusPolicy(Qt::NoFocus);
    }
  }
  setProperty("zorvaRole", "button");
  setProperty("zorvaExcludeChildren", true);
  setAccessibleName(labelText_);
  setProperty("zorvaSelected", selected_);
  setFixedHeight(static_cast<int>(t.itemHeight));
  // Sets the starting colours and hides the icon not in use. It has to come after the icons are
  // adopted, because a widget made visible without a parent opens as a window of its own.
  sync();
}

// Press wins over hover, and hover over selection, so a selected item under the pointer shows the
// hover background.
QColor ZorvaNavigationItem::backgroundFor(ZorvaStates s) const {
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  if (s.pressed) return t.pressedItemBackground;
  if (s.hovered) return t.hoverItemBackground;
  if (selected_) return t.selectedItemBackground;
  return zorvaTransparentInteractionColor(t.hoverItemBackground);
}

ZorvaTextStyle ZorvaNavigationItem::labelStyle() const {
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  auto style = active() ? t.selectedLabelStyle : t.labelStyle;
  if (!style.color)
    style.color = active() ? t.selectedIconColor : ZorvaSemanticThemeData::of(this).textSecondary;
  return style;
}

QColor ZorvaNavigationItem::iconColor() const {
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  return active() ? t.selectedIconColor : t.iconColor;
}

// Into hover or press it animates; leaving them takes effect at once.
void ZorvaNavigationItem::sync() {
  auto s = states();
  // Press and hover are read together: releasing over the item still animates, as hovered stays
  // true, while moving off it uses a zero duration.
  Duration d = s.pressed || s.hovered ? ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this)
                                      : Duration::zero();
  background_.animateTo(backgroundFor(s), d);
  icon_.animateTo(iconColor(), d);
  label_.animateTo(labelStyle(), d);
  if (destination_) {
    setAmbientIconColor(this, icon_.value());
    for (QWidget* icon : {destination_->icon, destination_->selectedIcon})
      if (icon) icon->setVisible(icon == shownIcon());
  }
  update();
}

// An active item without a selected icon keeps the normal one.
QWidget* ZorvaNavigationItem::shownIcon() const {
  if (!destination_) return nullptr;
  return active() && destination_->selectedIcon ? destination_->selectedIcon : destination_->icon;
}

// Each icon is scaled to fit the icon square, keeping its proportions.
void ZorvaNavigationItem::placeIcons() {
  if (!destination_) return;
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  // Extended items start 12 from the left; collapsed ones centre the square, so a width of 72 and
  // an icon size of 20 give 26. paintEvent() works out the same x to place the label, so the two
  // have to agree.
  double x = extended_ ? 12 : (width() - t.iconSize) / 2;
  QRectF box(x, (height() - t.iconSize) / 2, t.iconSize, t.iconSize);
  for (QWidget* icon : {destination_->icon, destination_->selectedIcon}) {
    if (!icon) continue;
    // An icon without a valid size hint fills the square. A hint of 24 by 12 in a square of 20 is
    // scaled to 20 by 10 and centred, 5 below the top.
    QSizeF natural = icon->sizeHint().isValid() ? QSizeF(icon->sizeHint()) : box.size();
    QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF r(QPointF(0, 0), fitted);
    r.moveCenter(box.center());
    // Size limits the icon set for itself are lifted first, because setGeometry() would keep to
    // them.
    icon->setMinimumSize(0, 0);
    icon->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    icon->setGeometry(r.toRect());
  }
}

void ZorvaNavigationItem::resizeEvent(QResizeEvent*) {
  placeIcons();
  if (!avatar_) return;
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  QSize s = avatar_->size();
  int x = extended_ ? 12 : (width() - s.width()) / 2;
  (void)t;
  avatar_->move(x, (height() - s.height()) / 2);
}

void ZorvaNavigationItem::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor bg = background_.value();
  if (bg.alpha() > 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.itemRadius, t.itemRadius);
    p.fillPath(path, bg);
  }
  double x;
  double lead;
  if (avatar_) {
    lead = avatar_->width();
  } else {
    // The icon views draw themselves; they follow the colour transition.
    lead = t.iconSize;
    // Repeated on each paint, because sync() sets this colour only once per change, while the
    // transition is still moving.
    setAmbientIconColor(this, icon_.value());
  }
  x = extended_ ? 12 : (width() - lead) / 2;
  if (extended_) {
    // With an icon of 20 and a gap of 8 the label starts at 40; in a width of 200 it gets 148,
    // leaving 12 free on the right.
    double lx = x + lead + t.labelGap;
    auto style = label_.value();
    drawLine(p, QRectF(lx, 0, width() - 12 - lx, height()), labelText_, style,
             style.color.value_or(Qt::black));
  }
}

// Sizes and spacing are read from the theme once, here; followTheme() later changes only the
// surface's colour and radius.
ZorvaNavigationRail::ZorvaNavigationRail(ZorvaNavigationRailParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)), surfaceColor_(this), surfaceRadius_(this) {
  setObjectName("zorva_navigation_rail.surface");
  const auto& t = ZorvaNavigationRailThemeData::of(parent);
  setFixedWidth(static_cast<int>(p_.extended ? t.extendedWidth : t.collapsedWidth));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(t.padding.margins().toMargins());
  col->setSpacing(0);
  auto group = [&](const QList<ZorvaNavigationDestination>& ds, int offset) {
    for (int c = 0; c < ds.size(); ++c) {
      // Indices run on across both groups: after 4 main destinations, the second secondary one
      // reports 5.
      int index = offset + c;
      if (c > 0) col->addSpacing(static_cast<int>(t.itemSpacing));
      bool selected = index == p_.selectedIndex || p_.highlightedIndices.contains(index);
      auto* item = new ZorvaNavigationItem(
          ds[c], ds[c].label, selected, p_.extended,
          [this, index] {
            if (p_.onDestinationSelected) p_.onDestinationSelected(index);
          },
          nullptr, this);
      col->addWidget(item);
      items_ << item;
    }
  };
  group(p_.destinations, 0);
  col->addStretch(1);
  group(p_.secondaryDestinations, p_.destinations.size());
  if (!p_.secondaryDestinations.isEmpty()) {
    profileSpacing_ = static_cast<int>(t.itemSpacing);
    col->addSpacing(profileSpacing_);
  }
  profileBox_ = new QWidget(this);
  profileBox_->setObjectName("zorva_navigation_profile.surface");
  // The extra 16 is the layout's 8 above and 8 below, which leaves exactly the item height for the
  // profile entry.
  profileBox_->setFixedHeight(static_cast<int>(t.itemHeight + 16));
  auto* pl = new QVBoxLayout(profileBox_);
  pl->setContentsMargins(0, 8, 0, 8);
  profile_ = new ZorvaNavigationItem(
      std::nullopt, p_.profileLabel, p_.profileSelected, p_.extended,
      [this] {
        if (p_.onProfileTap) p_.onProfileTap();
      },
      new ZorvaAvatar(p_.profileAvatar), profileBox_);
  profile_->setObjectName(QString());
  pl->addWidget(profile_);
  col->addWidget(profileBox_);
  followTheme(false);
  connect(&ZorvaThemeHost::instance(), &ZorvaThemeHost::changed, this, [this] { followTheme(true); });
}

void ZorvaNavigationRail::followTheme(bool animate) {
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  Duration d = animate ? Duration(std::chrono::milliseconds(200)) : Duration::zero();
  surfaceColor_.animateTo(t.backgroundColor, d);
  surfaceRadius_.animateTo(t.radius, d);
}

// Transition targets are compared, not current values, so a running animation is not restarted on
// every frame.
void ZorvaNavigationRail::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaNavigationRailThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A theme attached to the subtree shows up here first.
  if (surfaceColor_.target() != t.backgroundColor || surfaceRadius_.target() != t.radius) followTheme(true);
  QPainterPath path;
  double r = surfaceRadius_.value();
  path.addRoundedRect(QRectF(rect()), r, r);
  p.fillPath(path, surfaceColor_.value());
}

}  // namespace zorva::ui
