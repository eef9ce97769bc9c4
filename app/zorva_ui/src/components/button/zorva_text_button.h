#pragma once
// A text-only button whose hover and press surface fades in and out.
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_button_theme_data.h"

namespace zorva::ui {

struct ZorvaTextButtonParams {
  QString label;
  std::function<void()> onPressed;
  std::function<void()> onHapticFeedback;
  bool enabled = true;
  std::optional<ZorvaTextStyle> textStyle;
  std::optional<ZorvaInsets> padding;
  std::optional<QColor> backgroundColor, hoverBackgroundColor, pressedBackgroundColor, foregroundColor,
      hoverForegroundColor, pressedForegroundColor, disabledForegroundColor;
  QSizeF minimumSize;
  std::optional<int> maxLines;
  bool elide = false;
  Qt::Alignment alignment = Qt::AlignCenter;
  QWidget* child = nullptr;  // replaces the label; owned once set
  std::optional<double> borderRadius;
  // Shifts what is drawn (within the button's own area); presses are taken where it lies.
  QPointF paintOffset;
};

class ZorvaTextButton : public QWidget {
 public:
  explicit ZorvaTextButton(ZorvaTextButtonParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaTextButtonParams params);
  const ZorvaTextButtonParams& params() const { return p_; }
  bool isEnabledButton() const { return p_.enabled && static_cast<bool>(p_.onPressed); }
  ZorvaStates states() const { return interaction_->states(); }

  QColor restingBackground() const;
  QColor backgroundFor(ZorvaStates s) const;
  QColor foregroundFor(ZorvaStates s) const;
  double elevationFor(ZorvaStates s) const;
  // Drawn values: the surface opacity (transparent resting background) or
  // colour (opaque one), and the foreground.
  double drawnSurfaceOpacity() const { return opacity_.value(); }
  QColor drawnSurfaceColor() const { return surface_.value(); }
  QColor drawnForeground() const { return foreground_.value(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void sync();
  void activate();
  ZorvaTextButtonParams p_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<double> opacity_;
  ZorvaTransition<QColor> surface_;
  ZorvaTransition<QColor> foreground_;
};

}  // namespace zorva::ui
