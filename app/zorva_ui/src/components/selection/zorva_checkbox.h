/*
 * These declarations pair a bare check box with a labelled row that holds one, both fed by a
 * params struct passed to the constructor or to setParams. Interaction and activation regions
 * supply the pointer and activation side, and a colour transition holds the fill that is drawn.
 * The caller owns the value and hears about changes through onChanged.
 */
#pragma once
// The bare check box (unchecked, checked, mixed) and the labelled row with a
// check box at its trailing end.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_selection_theme_data.h"

namespace zorva::ui {

struct ZorvaCheckboxParams {
  bool value = false;
  std::function<void(bool)> onChanged;
  bool enabled = true;
  bool indeterminate = false;
  std::optional<ZorvaCheckboxColors> colors;
  std::optional<QString> semanticLabel;
};

class ZorvaCheckbox : public QWidget {
 public:
  explicit ZorvaCheckbox(ZorvaCheckboxParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaCheckboxParams params);
  // An empty onChanged makes the box non-interactive even with enabled set to true, so a box meant
  // only for display can leave it out.
  bool interactive() const { return p_.enabled && static_cast<bool>(p_.onChanged); }
  // Indeterminate takes precedence: with indeterminate true and value false the box still counts
  // as marked.
  bool marked() const { return p_.indeterminate || p_.value; }
  ZorvaStates states() const { return interaction_->states(); }
  QColor fillFor(ZorvaStates s) const;
  // This is the transition's current value, so during an animation it can differ from what fillFor
  // returns for the present states.
  QColor drawnFill() const { return fill_.value(); }
  // Inside a labelled row: no focus and no accessibility node of its own.
  void setEmbedded(bool on);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void sync();
  void toggle();
  ZorvaCheckboxParams p_;
  bool embedded_ = false;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> fill_;
};

struct ZorvaCheckboxLabelParams {
  QString label;
  bool value = false;
  std::function<void(bool)> onChanged;
  std::optional<QString> description;
  bool enabled = true;
  bool indeterminate = false;
};

class ZorvaCheckboxLabel : public QWidget {
 public:
  explicit ZorvaCheckboxLabel(ZorvaCheckboxLabelParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaCheckboxLabelParams params);
  ZorvaCheckbox* box() const { return box_; }
  ZorvaStates states() const { return interaction_->states(); }
  QColor drawnSurface() const { return surface_.value(); }
  QColor labelColor() const;
  // The row's text height depends on the width it gets, so layouts have to ask heightForWidth.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double textHeight(double w) const;
  void sync();
  void toggle();
  ZorvaCheckboxLabelParams p_;
  ZorvaCheckbox* box_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> surface_;
};

}  // namespace zorva::ui
