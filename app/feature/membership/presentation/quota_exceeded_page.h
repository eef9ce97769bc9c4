#pragma once
// The page a member over the device quota lands on: upgrade, manage devices,
// or sign out. It has no way back; the quota check takes it away once the
// quota is normal again.
#include <memory>

#include "core/util/throttler.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QVBoxLayout;

namespace zorva {

class QuotaExceededPage : public ConsumerWidget {
 public:
  explicit QuotaExceededPage(ProviderContainer& container, Clock& clock = Clock::system(), QWidget* parent = nullptr);

 protected:
  void build() override;

 private:
  // One for all three cards: a burst of taps runs the last tap's action.
  Debouncer debouncer_;
  Clock* clock_;
  QVBoxLayout* layout_ = nullptr;
  QWidget* content_ = nullptr;
};

}  // namespace zorva
