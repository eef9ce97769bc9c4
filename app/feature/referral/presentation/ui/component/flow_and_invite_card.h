#pragma once
// The user's referral totals: months earned and friends invited. While no
// totals are known the card is a skeleton of placeholder totals; a failure
// shows 0 and 0; a reload keeps what the earlier state showed.
#include <QString>

#include "feature/referral/data/models/referral_stat_model.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class FlowAndInviteCard : public ConsumerWidget {
 public:
  static constexpr int kPlaceholderTotal = 88;

  explicit FlowAndInviteCard(ProviderContainer& container, QWidget* parent = nullptr);

  // "skeleton", "content" or "error", for tests.
  const QString& shownCase() const { return case_; }
  // The two numbers as drawn: months earned, friends invited.
  QStringList shownTotals() const;

 protected:
  void build() override;

 private:
  QWidget* buildContent(const ReferralStatModel& stats);
  QWidget* buildSkeleton();

  QString case_;
  QWidget* content_ = nullptr;
};

}  // namespace zorva
