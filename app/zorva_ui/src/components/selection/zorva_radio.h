/*
 * Both widgets here own an indicator by value and pass it their selection, enabled state and
 * pointer states, so the ring looks the same alone and in a row. The params structs carry the
 * whole input, and setParams replaces it as a unit. The caller keeps the selection and updates it
 * in response to onChanged.
 */
#pragma once
// The bare radio indicator and the labelled row with an indicator at its
// trailing end.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_selection_theme_data.h"

namespace zorva::ui {

// Draws the ring and halo of one radio for its selection, enabled flag and
// interaction states; colour, width and opacity move by implicit transitions.
class ZorvaRadioIndicator {
 public:
  explicit ZorvaRadioIndicator(QWidget* owner);
  void update(bool selected, bool enabled, ZorvaStates states, std::optional<QColor> activeColor);
  void paint(QPainter& p, const QRectF& box) const;
  // These four getters return the targets of the transitions, not the values on screen. Right
  // after an update they already give the final look, while paint still draws the steps towards
  // it.
  QColor ringColor() const { return ring_.target(); }
  QColor haloColor() const { return halo_.target(); }
  double ringWidth() const { return width_.target(); }
  double opacity() const { return opacity_.target(); }

 private:
  // Used for theme lookups and not owned. The indicator is a member of the widget it points to, so
  // the pointer stays valid for its lifetime.
  QWidget* owner_;
  ZorvaTransition<QColor> ring_;
  ZorvaTransition<QColor> halo_;
  ZorvaTransition<double> width_;
  ZorvaTransition<double> opacity_;
};

struct ZorvaRadioParams {
  bool selected = false;
  // Leaving this empty disables the radio, as there is no separate flag.
  std::function<void(bool)> onChanged;
  std::optional<QString> semanticLabel;
};

class ZorvaRadio : public QWidget {
 public:
  explicit ZorvaRadio(ZorvaRadioParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaRadioParams params);
  const ZorvaRadioParams& params() const { return p_; }
  const ZorvaRadioIndicator& indicator() const { return indicator_; }
  ZorvaStates states() const { return interaction_->states(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void sync();
  void choose();
  ZorvaRadioParams p_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaRadioIndicator indicator_;
};

struct ZorvaRadioLabelParams {
  QString label;
  bool selected = false;
  std::function<void(bool)> onChanged;
  std::optional<QString> description;
  // Independent of onChanged: an enabled row without a callback is drawn as enabled and ignores
  // the choice.
  bool enabled = true;
  // When unset, this colour, the label style and the padding fall back to the radio theme.
  std::optional<QColor> activeColor;
  std::optional<ZorvaTextStyle> labelStyle;
  std::optional<ZorvaInsets> padding;
};

class ZorvaRadioLabel : public QWidget {
 public:
  explicit ZorvaRadioLabel(ZorvaRadioLabelParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaRadioLabelParams params);
  const ZorvaRadioIndicator& indicator() const { return indicator_; }
  ZorvaStates states() const { return interaction_->states(); }
  // The target of the text fade, so it reads 1.0 as soon as the row is enabled, before the fade
  // has finished.
  double textOpacity() const { return textOpacity_.target(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ZorvaInsets padding() const;
  ZorvaTextStyle labelStyle() const;
  double textHeight(double w) const;
  void sync();
  void choose();
  ZorvaRadioLabelParams p_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaRadioIndicator indicator_;
  ZorvaTransition<QColor> surface_;
  ZorvaTransition<double> textOpacity_;
};

}  // namespace zorva::ui
