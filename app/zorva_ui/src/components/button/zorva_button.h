#pragma once
// The filled or outlined action button in three sizes, with loading and
// progress states.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_button_theme_data.h"

namespace zorva::ui {

enum class ZorvaButtonVariant { filled, outlined };
enum class ZorvaButtonSize { large, medium, mini };

// A border of one colour; width 0 draws nothing.
struct ZorvaBorder {
  QColor color;
  double width = 0;
  bool operator==(const ZorvaBorder&) const = default;
};

struct ZorvaButtonParams {
  QString label;
  std::function<void()> onPressed;
  std::function<void()> onHapticFeedback;
  bool enabled = true;
  ZorvaButtonVariant variant = ZorvaButtonVariant::filled;
  ZorvaButtonSize size = ZorvaButtonSize::large;
  bool loading = false;
  QWidget* icon = nullptr;              // owned by the button once set
  QWidget* loadingIndicator = nullptr;  // owned by the button once set
  std::optional<double> progress;
  std::optional<double> width, height, minWidth;
  std::optional<ZorvaInsets> padding;
  std::optional<ZorvaTextStyle> textStyle;
  std::optional<QColor> backgroundColor, foregroundColor, hoverBackgroundColor, hoverForegroundColor,
      pressedBackgroundColor, pressedForegroundColor, disabledBackgroundColor, disabledForegroundColor;
  std::optional<QColor> progressColor;
  std::optional<ZorvaBorder> border;
  std::optional<double> borderRadius;
  std::vector<ZorvaBoxShadow> boxShadow;
  std::optional<double> iconSpacing;
  std::optional<QString> semanticLabel;
};

// What the button draws for one interaction state.
struct ZorvaButtonLook {
  QColor background;
  QColor foreground;
  std::optional<ZorvaBorder> border;
  std::optional<double> progress;  // fraction filled with progressColor
  QColor progressColor;
  bool operator==(const ZorvaButtonLook&) const = default;
};

class ZorvaButton : public QWidget {
 public:
  explicit ZorvaButton(ZorvaButtonParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaButtonParams params);
  const ZorvaButtonParams& params() const { return p_; }

  bool isEnabledButton() const { return p_.enabled && static_cast<bool>(p_.onPressed); }
  ZorvaStates states() const { return interaction_->states(); }
  // The look for the current states, and the one for any state set.
  ZorvaButtonLook look() const { return resolveLook(states()); }
  ZorvaButtonLook resolveLook(ZorvaStates states) const;
  QColor drawnBackground() const { return background_.value(); }
  QColor drawnForeground() const { return foreground_.value(); }
  ZorvaActivationRegion* activation() const { return activation_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  const ZorvaButtonSizeStyle& sizeStyle() const;
  double contentWidth() const;
  void activate();
  void syncTargets();
  void placeChildren();

  ZorvaButtonParams p_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> background_;
  ZorvaTransition<QColor> foreground_;
};

}  // namespace zorva::ui
