#pragma once
// "My membership" of the narrow layout: the three line cards in a swiper,
// the invitation card, and the history under tabs that stay pinned below the
// header while the history scrolls. From 960 wide the page is the desktop
// membership centre with its own rail; the form follows the width.
#include <QPointer>

#include <optional>

#include "core/model/enums.h"
#include "i18n/app_locale.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class CardSwiper;
class DesktopMembershipCenterView;
class MembershipHistoryList;
class MembershipHistoryTabs;
class QeltSnapScrollView;

// The card shown first: Premium for a Premium member, else Pro.
int membershipCenterInitialCard(const std::optional<LineType>& currentLine);

class MembershipCenterPage : public ConsumerWidget {
 public:
  static constexpr double kViewportFraction = 0.9146666666666666;

  explicit MembershipCenterPage(ProviderContainer& container, QWidget* parent = nullptr,
                                Clock& clock = Clock::system());

  bool isDesktopForm() const { return desktop_; }
  QeltSnapScrollView* snap() const { return snap_; }
  DesktopMembershipCenterView* desktopView() const { return desktopView_; }
  MembershipHistoryTabs* tabs() const { return tabs_; }
  MembershipHistoryList* history() const { return history_; }
  CardSwiper* swiper() const;
  // The snap view's load-more action.
  void loadMore();

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showForm(bool desktop);
  void placeTabs();

  Clock* clock_;
  bool desktop_ = false;
  bool formShown_ = false;
  std::optional<AppLocale> locale_;
  QPointer<QWidget> form_;
  QeltSnapScrollView* snap_ = nullptr;
  QWidget* userInfo_ = nullptr;
  QWidget* tabsSlot_ = nullptr;
  MembershipHistoryTabs* tabs_ = nullptr;
  MembershipHistoryList* history_ = nullptr;
  DesktopMembershipCenterView* desktopView_ = nullptr;
};

}  // namespace zorva
