#pragma once
// Darkens the narrow home while its sheet is pulled up: black at half the dim
// fraction; hidden (no layer at all) at 0.
#include "platform/state/consumer_widget.h"

namespace zorva {

class BackgroundDimmer : public ConsumerWidget {
 public:
  explicit BackgroundDimmer(ProviderContainer& container, QWidget* parent = nullptr);
  double dim() const { return dim_; }
  // Only the narrow layout dims.
  void setActive(bool active);
  // The opacity drawn: half the fraction, within [0, 0.5].
  static double opacityFor(double dim);

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  double dim_ = 0;
  bool active_ = true;
};

}  // namespace zorva
