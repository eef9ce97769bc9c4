#pragma once
// A small round action drawn as a tinted package SVG on a neutral hover and
// press fill: the input's clear action, the password actions and the modal's
// close button.
#include <QWidget>
#include <functional>

#include "foundation/icons/zorva_svg.h"
#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"

namespace zorva::ui {

class ZorvaRoundAction : public QWidget {
 public:
  ZorvaRoundAction(SvgGenImage icon, QSizeF iconSize, double side, QWidget* parent = nullptr);
  void setAction(std::function<void()> action);  // none disables the action
  void setIcon(SvgGenImage icon, QSizeF iconSize);
  void setIconColor(const QColor& c);
  void setLabel(const QString& label);
  void setSide(double side);
  // Fill and corner radius; a radius of half the side makes a circle.
  void setCornerRadius(double r) {
    radius_ = r;
    update();
  }
  ZorvaStates states() const { return interaction_->states(); }
  QColor fillFor(ZorvaStates s) const;
  QColor drawnFill() const { return fill_.value(); }
  QColor iconColor() const { return iconColor_; }
  const SvgGenImage& icon() const { return icon_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void sync();
  SvgGenImage icon_;
  QSizeF iconSize_;
  double side_;
  std::optional<double> radius_;
  QColor iconColor_ = Qt::black;
  std::function<void()> action_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> fill_;
};

}  // namespace zorva::ui
