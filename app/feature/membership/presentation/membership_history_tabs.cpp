/*
 * Shows the shared tab filter as a tab bar and writes taps back to it. The widget keeps no
 * selection of its own: a tap sets the provider, the watch in build() runs again, and the bar
 * receives the new index. Whoever else reads the filter sees the same choice.
 */
#include "feature/membership/presentation/membership_history_tabs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

#include "component/button/haptic_tap.h"
#include "components/navigation/zorva_tab.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/presentation/membership_tab_filter.h"
#include "gen/translations.h"

namespace zorva {

namespace {
// Links a tab's position to its filter value. The labels in build() and the bound of 4 in
// onChanged have to match this order and length.
const MembershipTabEnum kHistoryTabOrder[] = {MembershipTabEnum::all, MembershipTabEnum::premium,
                                              MembershipTabEnum::pro, MembershipTabEnum::standard};
}  // namespace

MembershipHistoryTabs::MembershipHistoryTabs(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("membership_history.tabs");
  setFixedHeight(kHeight);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(static_cast<int>(spacingOf(this).sm), 0, 0, 0);
  l->setSpacing(0);
  new HapticTap(this, HapticFeedbackType::lightImpact);
  requestBuild();
}

void MembershipHistoryTabs::build() {
  const auto t = watch(translationsProvider);
  const MembershipTabEnum tab = watch(membershipTabFilterProvider);
  const auto& m = t->pages().membership();
  ui::ZorvaTabBarParams p;
  p.labels = {m.tabAll(), m.tabPremium(), m.tabPro(), m.tabStandard()};
  // Pro, for example, gives index 2. A filter value outside the table gives -1, which matches no
  // tab.
  const auto at = std::find(std::begin(kHistoryTabOrder), std::end(kHistoryTabOrder), tab);
  p.selectedIndex = at == std::end(kHistoryTabOrder) ? -1 : static_cast<int>(at - std::begin(kHistoryTabOrder));
  ProviderContainer* c = &container();
  p.onChanged = [c](int i) {
    if (i >= 0 && i < 4) c->read(membershipTabFilterProvider.notifier())->set(kHistoryTabOrder[i]);
  };
  p.semanticLabel = m.history();
  // The bar is created once and updated afterwards, so a change of tab or locale keeps the same
  // widget.
  if (!bar_) {
    bar_ = new ui::ZorvaTabBar(p, this);
    bar_->setObjectName("membership_history.tab_bar");
    static_cast<QHBoxLayout*>(layout())->addWidget(bar_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The spacer takes the remaining width and leaves the bar at the left.
    layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
  } else {
    bar_->setParams(p);
  }
}

// The tabs float over the scrolling history, so without this fill the entries would show through
// them.
void MembershipHistoryTabs::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), colorsOf(this).white); }

}  // namespace zorva
