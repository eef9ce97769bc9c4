#pragma once
// The application's labelled main button over the design system's button:
// size metrics and colours from the app tokens, a throttle on its action,
// haptic feedback on release, and `disabled`, which keeps the look but takes
// no pointer or keyboard input and no focus.
#include <functional>
#include <optional>
#include <vector>

#include "components/button/zorva_button.h"
#include "core/asset/asset_refs.h"
#include "core/model/enums.h"
#include "core/theme/app_text_style.h"
#include "core/util/throttler.h"
#include "platform/time/clock.h"

namespace zorva {

class HapticTap;
class InputBlocker;

struct QeltButtonParams {
  QString text;
  std::function<void()> onPressed;
  ButtonType type = ButtonType::fulfill;
  ButtonSize size = ButtonSize::medium;
  std::optional<AppTextStyle> textStyle;
  std::optional<QColor> backgroundColor;
  std::optional<SvgGenImage> icon;
  bool isLoading = false;
  std::optional<ui::ZorvaBorder> border;
  HapticFeedbackType hapticType = HapticFeedbackType::lightImpact;
  std::optional<ui::ZorvaInsets> padding;
  std::optional<double> width;
  std::vector<ui::ZorvaBoxShadow> shadows;
  Milliseconds throttleDuration{500};
  bool disabled = false;
  std::optional<double> progress;

  // The connect button of the home screen.
  static QeltButtonParams loading();
  static QeltButtonParams disconnected(std::function<void()> onPressed, QString text);
  static QeltButtonParams connected(std::function<void()> onPressed, QString text);
};

class QeltButton : public ui::ZorvaButton {
 public:
  explicit QeltButton(QeltButtonParams params, QWidget* parent = nullptr, Clock& clock = Clock::system());
  void setParams(QeltButtonParams params);
  const QeltButtonParams& qeltParams() const { return q_; }
  HapticTap* haptic() const { return haptic_; }

  struct Metrics {
    double height = 0;
    ui::ZorvaInsets padding;
    AppTextStyle textStyle;
    std::optional<double> width;  // infinity: all available width
  };
  Metrics metrics() const;
  // Lightness × 0.7 in hue-saturation-lightness.
  static QColor darkerColor(const QColor& c);
  bool isNormalState() const { return !q_.disabled && !q_.isLoading && static_cast<bool>(q_.onPressed); }

 private:
  ui::ZorvaButtonParams designParams();
  QeltButtonParams q_;
  Clock* clock_;
  std::unique_ptr<Throttler> throttler_;
  HapticTap* haptic_;
  InputBlocker* blocker_;
};

}  // namespace zorva
