#pragma once
// The desktop invitation history: the own rail, a breadcrumb back to the
// invitation page, the table of invited friends with their reward status,
// pull to refresh, and further pages while the list nears its end.
#include <QString>
#include <functional>

#include "platform/stream/subscription.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class InvitationNavigationRail;
class RefreshScrollView;

struct DesktopInviteRecordActions {
  std::function<void()> onBack;
  std::function<void(int)> onRailDestination;
  std::function<void()> onProfile;
};

class DesktopInviteRecordView : public ConsumerWidget {
 public:
  static constexpr int kInviteeColumnWidth = 640;
  static constexpr int kColumnGap = 16;
  static constexpr double kLoadMoreExtent = 160;

  DesktopInviteRecordView(ProviderContainer& container, DesktopInviteRecordActions actions, QWidget* parent = nullptr,
                          Clock& clock = Clock::system());
  ~DesktopInviteRecordView() override;

  InvitationNavigationRail* rail() const { return rail_; }
  RefreshScrollView* list() const { return list_; }
  // The body shown, for tests: "loading", "error", "empty" or "rows".
  const QString& bodyCase() const { return bodyCase_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* buildBody();
  void maybeLoadMore(double extentAfter);

  DesktopInviteRecordActions actions_;
  InvitationNavigationRail* rail_ = nullptr;
  RefreshScrollView* list_ = nullptr;
  QString bodyCase_;
  // As of the last build.
  bool hasMore_ = false;
  bool isLoadingMore_ = false;
  Subscription scrolled_;
};

}  // namespace zorva
