#pragma once
// The profile page's card of the membership line: title, badge, status text,
// "View more", and the offer of a higher line with "Get now". In English and
// Russian the offer is one paragraph with "Get now" running after its last
// word; in Chinese it is a row with the button beside the text. "View more"
// and the paragraph's "Get now" take one tap per 500 ms.
#include <functional>

#include "core/util/throttler.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

struct MembershipCardActions {
  std::function<void()> onViewMore;
  std::function<void()> onGetNow;
};

class MembershipCard : public ConsumerWidget {
 public:
  static constexpr Milliseconds kTapThrottle{500};

  MembershipCard(ProviderContainer& container, MembershipCardActions actions, QWidget* parent = nullptr,
                 Clock& clock = Clock::system());
  QString statusText() const { return status_; }
  std::optional<QString> offerText() const { return offer_; }
  bool tagShown() const { return tagShown_; }
  bool skeletonShown() const { return skeleton_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  MembershipCardActions actions_;
  Clock* clock_;
  Throttler viewMoreTaps_;
  QWidget* body_ = nullptr;
  QString status_;
  std::optional<QString> offer_;
  bool tagShown_ = false;
  bool skeleton_ = false;
};

}  // namespace zorva
