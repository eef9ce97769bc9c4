#pragma once
// The two-segment switch between smart routing and global mode. It shows the
// mode of the connection state and asks the controller to flip it; taps are
// throttled to one a second and the selected segment does nothing.
#include <qcoro/qcorotask.h>

#include "core/util/throttler.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

namespace ui {
class ZorvaSegmentControl;
}

class GlobalModeButton : public ConsumerWidget {
 public:
  GlobalModeButton(ProviderContainer& container, bool isDesktop, QWidget* parent = nullptr,
                   Clock& clock = Clock::system());

  ui::ZorvaSegmentControl* control() const { return control_; }
  bool showsGlobal() const { return global_; }
  QSize sizeHint() const override;

 protected:
  void build() override;

 private:
  QCoro::Task<> onModeTap(bool wantGlobal);

  bool desktop_;
  bool global_ = false;
  Throttler throttler_;
  ui::ZorvaSegmentControl* control_;
};

}  // namespace zorva
