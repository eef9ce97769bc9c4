#pragma once
// A tappable card with a header row and a body that shows only when the
// panel is expanded (or disabled, then with the disabled body). It holds no
// state: the owner rebuilds it with new parameters.
#include <QWidget>
#include <functional>
#include <optional>

#include "core/theme/app_text_style.h"
#include "gen/asset_refs.h"

namespace zorva {

class HapticTap;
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
  const CustomExpandablePanelParams& params() const { return p_; }
  ui::ZorvaCard* card() const { return card_; }
  // The body shown, if any.
  QWidget* body() const { return body_; }
  const PanelIcon& leadingIcon() const;
  // 90 when turned clockwise (expanded or disabled), -90 otherwise.
  double chevronAngle() const;

 private:
  CustomExpandablePanelParams p_;
  ui::ZorvaCard* card_ = nullptr;
  QWidget* body_ = nullptr;
  HapticTap* haptic_ = nullptr;
};

}  // namespace zorva
