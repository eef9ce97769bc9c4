#pragma once
// The shared sheet launchers. Each fixes the presentation of one sheet (its
// height limit, barrier, dragging, scroll control); the content mostly
// belongs to a feature and comes from the caller. All of them return at once;
// a tap on the barrier closes every one.
#include <QStringList>
#include <climits>
#include <functional>

#include "core/model/enums.h"
#include "platform/ui/sheet_route.h"

class QWidget;

namespace zorva {

class ProviderContainer;

struct ModalSizeConstraints {
  int minWidth = 0;
  int maxWidth = INT_MAX;
  int minHeight = 0;
  int maxHeight = INT_MAX;
  bool operator==(const ModalSizeConstraints&) const = default;
};

// No minimum, any width, at most the window's height minus 20 (fixed).
ModalSizeConstraints getDesktopModalMaxHeightConstraints(const QWidget* context);

// Builds a sheet's content; `context` is where it reads the theme.
using SheetContentBuilder = std::function<QWidget*(QWidget* context)>;

// The presentation of the launchers of this file, by name.
enum class SheetPreset {
  policy,
  ticketDetail,
  stripeApi,
  autoRenewPolicy,
  typeSelection,
  nodeList,
  lotteryChance,
  activityRule,
  invite,
  mapTheme,
  appIcon,
};
SheetRouteOptions sheetPresetOptions(SheetPreset preset, const QWidget* context);

// Opens `content` with a preset's presentation on the nearest navigator.
SheetRoute* openPresetSheet(SheetPreset preset, QWidget* context, const SheetContentBuilder& content);

void showPolicyBottomSheet(QWidget* context, ProviderContainer& container, std::function<void()> onAgree,
                           std::function<QWidget*(QWidget* context, std::function<void()> onAgree)> content);
// The detail view sits in a frame that opens at 0.7 of the available height.
void showTicketDetailBottomSheet(QWidget* context, const SheetContentBuilder& detail);
void showStripeApiBottomSheet(QWidget* context, std::function<QWidget*(QWidget*, bool disableSubscription)> content,
                              bool disableSubscription = false);
// The content receives the button text of the current locale settings.
void showAutoRenewPolicyBottomSheet(QWidget* context,
                                    std::function<QWidget*(QWidget* context, const QString& buttonText)> content);
void showTypeSelectionBottomSheet(QWidget* context, std::function<void(const QString&)> onSelected,
                                  std::function<void()> onClosed, const QStringList& options,
                                  const QString& selectedOption, const QString& title);
// The content receives the height its list may take: what the sheet allows, minus 20.
void showNodeListBottomSheet(QWidget* context, std::function<QWidget*(QWidget* context, int listMaxHeight)> content);
void showGetLotteryChanceModal(QWidget* context, const SheetContentBuilder& content);
void showActivityRuleModal(QWidget* context, const SheetContentBuilder& content);
void showInviteModal(QWidget* context, const SheetContentBuilder& content);
void showMapThemeBottomSheet(QWidget* context, int initialIndex,
                             std::function<QWidget*(QWidget* context, int initialIndex)> content);
void showAppIconBottomSheet(QWidget* context, ProviderContainer& container, LineType lineType, bool inUse,
                            std::function<QWidget*(QWidget* context, LineType lineType, bool inUse)> content);

}  // namespace zorva
