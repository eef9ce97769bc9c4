/*
 * Declares the button, its parameters and IconSpec, which the icon and text button uses too. The
 * parameters are held by value and replaced as a whole by setParams. Together with the hover and
 * press flags they decide the target colour, while the transition holds the colour on screen.
 */
#pragma once
// A circular icon button with hover, pressed and selected looks, a throttled
// tap, long press and double tap. `disabled` blocks every input.
#include <QPointer>
#include <optional>

#include "components/button/zorva_button.h"
#include "core/asset/asset_refs.h"
#include "core/model/enums.h"
#include "core/util/throttler.h"
#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "platform/time/clock.h"

namespace zorva {

class HapticTap;
class InputBlocker;

// An icon as the application's buttons show it.
struct IconSpec {
  // With a null path no icon is drawn, but its size still counts in sizeHint().
  SvgGenImage image{nullptr};
  QSizeF size{20, 20};
  std::optional<QColor> tint;
};

struct QeltIconButtonParams {
  std::function<void()> onTap;
  IconSpec child;
  QColor backgroundColor = Qt::white;
  // Used only while not selected; unset, the theme's hover background applies.
  std::optional<QColor> hoverColor;
  // Unset means transparent, so the resting background fades out during a press.
  std::optional<QColor> pressedColor;
  std::optional<ui::ZorvaBorder> border;
  std::optional<ui::ZorvaInsets> padding;
  bool isSelected = false;
  // Unset, the selected button keeps backgroundColor as its base.
  std::optional<QColor> selectedBackgroundColor;
  std::optional<QColor> selectedPressedColor;
  std::optional<IconSpec> selectedChild;
  HapticFeedbackType hapticType = HapticFeedbackType::lightImpact;
  std::function<void()> onLongPress;
  // Setting this holds back a mouse tap by kDoubleTap, since a second one may follow.
  std::function<void()> onDoubleTap;
  Milliseconds throttleDuration{500};
  bool disabled = false;
};

class QeltIconButton : public QWidget {
 public:
  static constexpr Milliseconds kLongPress{500};
  static constexpr Milliseconds kDoubleTap{300};

  explicit QeltIconButton(QeltIconButtonParams params, QWidget* parent = nullptr,
                          Clock& clock = Clock::system());
  void setParams(QeltIconButtonParams params);
  const QeltIconButtonParams& params() const { return p_; }

  bool isInteractive() const;
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }
  QColor resolveBackgroundColor() const;
  // The animated colour at this moment; it can lag behind resolveBackgroundColor().
  QColor drawnBackground() const { return background_.value(); }
  const IconSpec& shownIcon() const;
  HapticTap* haptic() const { return haptic_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void setHovered(bool v);
  void setPressed(bool v);
  void tap();
  void sync();

  QeltIconButtonParams p_;
  // Not owned: the clock has to outlive the button, whose gestures start timers on it.
  Clock* clock_;
  std::unique_ptr<Throttler> throttler_;
  HapticTap* haptic_;
  ui::ZorvaActivationRegion* activation_;
  InputBlocker* blocker_;
  ui::ZorvaTransition<QColor> background_;
  bool hovered_ = false;
  bool pressed_ = false;
  // True from the moment a long press fires until the next left press.
  bool longPressed_ = false;
  Timer longPressTimer_;
  // Active while a first tap waits for a second; running out performs the single tap.
  Timer doubleTapTimer_;
};

}  // namespace zorva
