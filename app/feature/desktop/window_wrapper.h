#pragma once
// The view high in the root view that shows and focuses the desktop window
// once its first frame is laid out, after the window's start-up step.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "platform/state/consumer_widget.h"

namespace zorva {

class WindowWrapper : public ConsumerWidget {
 public:
  WindowWrapper(ProviderContainer& container, QWidget* child, QWidget* parent = nullptr);

 protected:
  void build() override;

 private:
  QCoro::Task<> afterFirstFrame();
};

}  // namespace zorva
