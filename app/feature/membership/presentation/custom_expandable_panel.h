#pragma once
// A tappable card with a header row and a body that shows only when the
// panel is expanded (or disabled, then with the disabled body). It holds no
// state of its own: the owner hands it new parameters, and the chevron turn
// and the body's fade in or out run from where the last ones left them.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/asset/asset_refs.h"
#include "core/theme/app_text_style.h"

namespace zorva {

class HapticTap;
class SvgImage;
class AppText;
namespace ui {
class ZorvaCard;
}

struct PanelIcon {
  SvgGenImage image{nullptr};
  std::optional<QColor> tint;
};

struct CustomExpandablePanelParams {
  QString title;
  AppTextStyle titleStyle;
  PanelIcon icon;
  PanelIcon activeIcon;
  std::optional<PanelIcon> disabledIcon;
  std::function<QWidget*()> child;
  std::function<QWidget*()> disabledChild;
  bool isExpanded = false;
  bool disabled = false;
  std::function<void()> onTap;
};

class CustomExpandablePanel : public QWidget {
 public:
  explicit CustomExpandablePanel(CustomExpandablePanelParams params, QWidget* parent = nullptr);
  // New parameters; a change of the shown body or of the chevron's side
  // animates over 200 ms.
  void setParams(CustomExpandablePanelParams params);
  const CustomExpandablePanelParams& params() const { return p_; }
  ui::ZorvaCard* card() const { return card_; }
  // The body shown, if any.
  QWidget* body() const { return body_; }
  const PanelIcon& leadingIcon() const;
  // 90 when turned clockwise (expanded or disabled), -90 otherwise.
  double chevronAngle() const;
  // The angle drawn now, and how much of the body shows (0 none, 1 all);
  // both move towards their targets while the animations run.
  double shownChevronAngle() const { return angle_; }
  double bodyReveal() const { return reveal_; }
  bool isAnimating() const;

 private:
  void applyHeader();
  void applyBody(bool animate);
  void setReveal(double r);
  void setAngle(double a);

  CustomExpandablePanelParams p_;
  ui::ZorvaCard* card_ = nullptr;
  QWidget* content_ = nullptr;
  SvgImage* lead_ = nullptr;
  AppText* title_ = nullptr;
  QWidget* chevron_ = nullptr;
  QWidget* holder_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* leaving_ = nullptr;
  HapticTap* haptic_ = nullptr;
  double angle_ = 0;
  double reveal_ = 0;
  QVariantAnimation turn_;
  QVariantAnimation fade_;
};

}  // namespace zorva
