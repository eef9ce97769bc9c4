/*
 * Declares the pill's parameters and widget, reusing IconSpec from the icon button so that both
 * describe icons alike. State is the parameters, two flags and the background transition;
 * setParams swaps the parameters as a whole.
 */
#pragma once
// A pill with an icon and a short text; its tap runs directly, unthrottled.
#include "component/button/qelt_icon_button.h"
#include "core/theme/app_text_style.h"
#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_transition.h"

namespace zorva {

struct QeltIconTextButtonParams {
  std::function<void()> onTap;
  IconSpec icon;
  QString text;
  // Unset, the defaults of 8 and 4 apply in both measuring and painting.
  std::optional<ui::ZorvaInsets> padding;
  QColor backgroundColor = Qt::white;
  QColor pressedColor = ui::argb(0xFFE7E6EA);
  HapticFeedbackType hapticType = HapticFeedbackType::lightImpact;
  bool disabled = false;
  // Unset, the theme's subtitle style in the primary text colour is used.
  std::optional<AppTextStyle> textStyle;
};

class QeltIconTextButton : public QWidget {
 public:
  explicit QeltIconTextButton(QeltIconTextButtonParams params, QWidget* parent = nullptr);
  void setParams(QeltIconTextButtonParams params);
  const QeltIconTextButtonParams& params() const { return p_; }
  // Depends on disabled alone: without onTap the button still shows its hover and press looks.
  bool isInteractive() const { return !p_.disabled; }
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }
  QColor resolveBackgroundColor() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void setHovered(bool v);
  void setPressed(bool v);
  AppTextStyle style() const;
  QeltIconTextButtonParams p_;
  ui::ZorvaActivationRegion* activation_;
  InputBlocker* blocker_;
  // Holds the colour being drawn, which moves gradually towards resolveBackgroundColor().
  ui::ZorvaTransition<QColor> background_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace zorva
