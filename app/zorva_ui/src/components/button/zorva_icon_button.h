/*
 * Declares a square button that holds one icon widget and takes its presses through an interaction
 * region and an activation region. Callers pass a whole ZorvaIconButtonParams each time.
 * backgroundFor gives the colour meant for a state, while drawnBackground reads the transition, so
 * the two can differ while a colour change runs.
 */
#pragma once
// A square icon button with an optional tooltip.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"

namespace zorva::ui {

struct ZorvaIconButtonParams {
  QWidget* icon = nullptr;  // owned once set
  QString label;
  std::function<void()> onPressed;
  double size = 36;
  double iconSize = 20;
  // Optional, so an unset colour stays distinct from one set to transparent.
  std::optional<QColor> backgroundColor, foregroundColor, hoverBackgroundColor, pressedBackgroundColor;
  // Half of the default size of 36, the radius at which a square's corners meet in a circle.
  double borderRadius = 18;
  bool showTooltip = false;
};

class ZorvaIconButton : public QWidget {
 public:
  explicit ZorvaIconButton(ZorvaIconButtonParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaIconButtonParams params);
  ZorvaStates states() const { return interaction_->states(); }
  QColor backgroundFor(ZorvaStates s) const;
  QColor iconColor() const;
  QColor drawnBackground() const { return background_.value(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void sync();
  ZorvaIconButtonParams p_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> background_;
};

}  // namespace zorva::ui
