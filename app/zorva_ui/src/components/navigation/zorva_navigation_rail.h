#pragma once
// The vertical rail of the desktop layout: a first group of destinations at
// the top, a second group at the bottom and a profile destination under them.
#include <QSet>
#include <QWidget>
#include <functional>

#include "components/display/zorva_avatar.h"
#include "foundation/icons/zorva_icons.h"
#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_navigation_theme_data.h"
#include "foundation/theme/zorva_text_style.h"

namespace zorva::ui {

// Any views serve as icons; the rail owns them once it is built, sizes them to
// fit its icon square and hands them its icon colour as their ambient colour.
struct ZorvaNavigationDestination {
  QWidget* icon = nullptr;
  QString label;
  QWidget* selectedIcon = nullptr;
  // A destination drawn with two of the package's icons.
  static ZorvaNavigationDestination ofIcons(const ZorvaIconData& icon, QString label,
                                            const ZorvaIconData& selectedIcon);
};

// One destination, or the profile destination when it carries an avatar.
class ZorvaNavigationItem : public QWidget {
 public:
  ZorvaNavigationItem(std::optional<ZorvaNavigationDestination> destination, QString label, bool selected,
                      bool extended, std::function<void()> onTap, QWidget* avatar, QWidget* parent = nullptr);
  ZorvaStates states() const { return interaction_->states(); }
  bool active() const { return selected_ || states().pressed; }
  QColor backgroundFor(ZorvaStates s) const;
  QColor drawnBackground() const { return background_.value(); }
  ZorvaTextStyle drawnLabelStyle() const { return label_.value(); }
  ZorvaTextStyle labelStyle() const;
  QColor iconColor() const;
  QColor drawnIconColor() const { return icon_.value(); }
  // The icon view shown now (the selected one while active).
  QWidget* shownIcon() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void sync();
  void placeIcons();
  std::optional<ZorvaNavigationDestination> destination_;
  QString labelText_;
  bool selected_, extended_;
  std::function<void()> onTap_;
  QWidget* avatar_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> background_;
  ZorvaTransition<QColor> icon_;
  ZorvaTransition<ZorvaTextStyle> label_;
};

struct ZorvaNavigationRailParams {
  QList<ZorvaNavigationDestination> destinations;
  QList<ZorvaNavigationDestination> secondaryDestinations;
  int selectedIndex = -1;
  QSet<int> highlightedIndices;
  std::function<void(int)> onDestinationSelected;
  bool extended = false;
  ZorvaAvatarParams profileAvatar;
  QString profileLabel;
  bool profileSelected = false;
  std::function<void()> onProfileTap;
};

class ZorvaNavigationRail : public QWidget {
 public:
  explicit ZorvaNavigationRail(ZorvaNavigationRailParams params, QWidget* parent = nullptr);
  QList<ZorvaNavigationItem*> items() const { return items_; }
  ZorvaNavigationItem* profile() const { return profile_; }
  QWidget* profileBox() const { return profileBox_; }
  // Space between the second group and the profile destination.
  int profileSpacing() const { return profileSpacing_; }
  QColor drawnSurfaceColor() const { return surfaceColor_.value(); }
  double drawnSurfaceRadius() const { return surfaceRadius_.value(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // A new theme moves the surface's colour and shape over 200 ms.
  void followTheme(bool animate);
  ZorvaNavigationRailParams p_;
  ZorvaTransition<QColor> surfaceColor_;
  ZorvaTransition<double> surfaceRadius_;
  QList<ZorvaNavigationItem*> items_;
  ZorvaNavigationItem* profile_;
  QWidget* profileBox_;
  int profileSpacing_ = 0;
};

}  // namespace zorva::ui
