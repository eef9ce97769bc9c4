#pragma once
// The invitation records: in the mobile layout a snap list of invited
// friends with their reward status under "My invitations", with pull to
// refresh and further pages near the end; from 960 wide the desktop history.
// The form is chosen again whenever the width crosses 960.
#include <QPointer>
#include <QString>
#include <functional>

#include "feature/referral/presentation/ui/desktop/desktop_invite_record_view.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltSnapScrollView;
struct ReferralPaginationState;
struct ReferralModel;

struct InviteRecordActions {
  std::function<void()> onBack;
  std::function<void(int)> onRailDestination;
  std::function<void()> onProfile;
};

class InviteRecordPage : public ConsumerWidget {
 public:
  static constexpr int kSkeletonRows = 3;

  InviteRecordPage(ProviderContainer& container, InviteRecordActions actions, QWidget* parent = nullptr,
                   Clock& clock = Clock::system());

  bool isDesktopForm() const { return desktop_; }
  // "skeleton", "error", "empty" or "list" in the mobile form.
  const QString& bodyCase() const { return bodyCase_; }
  QeltSnapScrollView* snap() const { return snap_; }
  DesktopInviteRecordView* desktopView() const { return desktopView_; }
  // The load-more action of the list, as the snap view runs it.
  void loadMore();

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showForm(bool desktop);
  QWidget* buildReferralContent(const std::vector<ReferralModel>& records, const ReferralPaginationState* pagination);
  QWidget* buildSkeletonContent();

  InviteRecordActions actions_;
  Clock* clock_;
  bool desktop_ = false;
  bool formShown_ = false;
  QString bodyCase_;
  QPointer<QWidget> form_;
  QeltSnapScrollView* snap_ = nullptr;
  QWidget* holder_ = nullptr;
  QPointer<QWidget> body_;
  DesktopInviteRecordView* desktopView_ = nullptr;
};

}  // namespace zorva
