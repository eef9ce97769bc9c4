/*
 * Declares a switch that holds the value it was given but does not change it itself. The owner
 * supplies value and callback through setParams(), and the callback receives the wanted new value.
 * The colour queries take a state set as argument, so they can be asked about states other than
 * the current one.
 */
#pragma once
// An on/off switch with a coloured track and a sliding round thumb.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_selection_theme_data.h"

namespace zorva::ui {

struct ZorvaSwitchParams {
  bool value = false;
  std::function<void(bool)> onChanged;
  std::optional<QColor> activeColor;
  std::optional<QString> semanticLabel;
};

class ZorvaSwitch : public QWidget {
 public:
  explicit ZorvaSwitch(ZorvaSwitchParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaSwitchParams params);
  // The callback doubles as the enabled flag: without one the switch is drawn disabled and
  // toggle() does nothing.
  bool interactive() const { return static_cast<bool>(p_.onChanged); }
  ZorvaStates states() const { return interaction_->states(); }
  QColor trackFor(ZorvaStates s) const;
  QColor thumbBorderFor(ZorvaStates s) const;
  // The thumb's position, 0 at the left end and 1 at the right.
  double thumbPosition() const { return thumb_.value(); }
  bool thumbMoving() const { return thumb_.running(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void sync();
  void toggle();
  ZorvaSwitchParams p_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  // Values as drawn, which trail the targets set by sync() while an animation runs.
  ZorvaTransition<QColor> track_;
  ZorvaTransition<QColor> border_;
  ZorvaTransition<double> thumb_;
};

}  // namespace zorva::ui
