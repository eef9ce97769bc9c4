#pragma once
// A text-only button (links, "mark all read") with a 500 ms throttle, haptic
// feedback, and presses taken up to a 44 × 44 area around it.
#include <QPointer>
#include <optional>

#include "component/button/expanded_hit_area.h"
#include "components/button/zorva_text_button.h"
#include "core/theme/app_text_style.h"
#include "core/util/throttler.h"
#include "platform/time/clock.h"

namespace zorva {

class HapticTap;

struct QeltTextButtonParams {
  std::function<void()> onTap;
  QString text;
  std::optional<QColor> backgroundColor, pressedColor;
  std::optional<AppTextStyle> textStyle;
  std::optional<ui::ZorvaInsets> padding;
  std::optional<QPointF> offset;  // paint shift
};

class QeltTextButton : public ui::ZorvaTextButton {
 public:
  explicit QeltTextButton(QeltTextButtonParams params, QWidget* parent = nullptr,
                          Clock& clock = Clock::system());
  ~QeltTextButton() override;
  void setParams(QeltTextButtonParams params);
  const QeltTextButtonParams& qeltParams() const { return q_; }
  ExpandedHitArea* hitArea() const { return hitArea_; }
  HapticTap* haptic() const { return haptic_; }

 private:
  ui::ZorvaTextButtonParams designParams() const;
  QeltTextButtonParams q_;
  Throttler throttler_;
  HapticTap* haptic_;
  QPointer<ExpandedHitArea> hitArea_;
};

}  // namespace zorva
