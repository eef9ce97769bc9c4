#pragma once
// The membership page of the wide layout: the current line with its card,
// expiry and connected devices, the upgrade invitation, and the history table
// filtered by line with a link to each purchased entry's invoice.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/model/enums.h"
#include "feature/device/data/device_model.h"
#include "feature/membership/data/membership_balance_change_model.h"
#include "feature/membership/presentation/membership_pagination_state.h"
#include "feature/user/data/user_model.h"
#include "platform/state/consumer_widget.h"
#include "platform/stream/subscription.h"
#include "platform/time/clock.h"

class QVBoxLayout;

namespace zorva {

class RefreshScrollView;

class DesktopNotificationNavigationRail;

class Translations;

// The current line's card: which line it pictures and when it ends.
struct ActiveMembershipCard {
  LineType line = LineType::pro;
  QString asset;
  std::optional<QDateTime> expiresAt;
};
ActiveMembershipCard activeMembershipCard(const UserModel& user);

// Devices that count as connected: every bound device but web sessions.
int connectedDeviceCount(const std::vector<DeviceModel>& devices);

// Whether a scroll that leaves `distanceToEnd` below the page end asks for
// the next history page.
bool shouldLoadMoreHistory(double distanceToEnd, const MembershipPaginationState& pagination);

// Where a rail destination leads from this page: Home, devices, invitations;
// nothing for this page itself and for any other index.
std::optional<QString> membershipRailLocation(int destination);

class DesktopMembershipCenterView : public ConsumerWidget {
 public:
  explicit DesktopMembershipCenterView(ProviderContainer& container, bool showNavigationRail = false,
                                       QWidget* parent = nullptr, Clock& clock = Clock::system());
  ~DesktopMembershipCenterView() override;

  // The page's scroll view, with its pull to refresh.
  RefreshScrollView* scrollView() const { return scroll_; }
  // The page's own rail, when it draws one.
  DesktopNotificationNavigationRail* rail() const { return rail_; }
  // Loads asked for by scrolling, for tests.
  int loadMoreRequests() const { return loadMoreRequests_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void onScrolled(double distanceToEnd);
  struct BuiltFrom;

  bool showNavigationRail_;
  DesktopNotificationNavigationRail* rail_ = nullptr;
  Clock* clock_;
  RefreshScrollView* scroll_ = nullptr;
  Subscription scrolled_;
  QWidget* body_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  MembershipPaginationState pagination_;
  int loadMoreRequests_ = 0;
  // What the body shows; a build that changes only the pagination state
  // leaves the rows as they are.
  std::unique_ptr<BuiltFrom> builtFrom_;
  QWidget* loadingMore_ = nullptr;
  // The history rows outlive the builds: a row whose entry and texts did not
  // change is shown again rather than made anew (a history has hundreds).
  struct KeptRow {
    QWidget* row = nullptr;
    QWidget* invoice = nullptr;
    MembershipBalanceChangeModel entry;
    const Translations* translations = nullptr;
    bool kept = false;  // shown before this build
  };
  void showHistoryRows(const std::vector<MembershipBalanceChangeModel>& list,
                       const Translations& translations);
  void keepFocusOrder();
  bool rowsInOrder_ = true;
  QWidget* title_ = nullptr;
  QWidget* hero_ = nullptr;
  bool heroKept_ = false;  // in this build
  QWidget* historyBox_ = nullptr;
  QWidget* rows_ = nullptr;
  std::vector<KeptRow> keptRows_;
};

}  // namespace zorva
