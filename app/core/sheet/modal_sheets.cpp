/*
 * Opens the application's modal sheets from a table of presets. A launcher names a preset and
 * wraps the caller's content in a lambda that adds its own arguments; openPresetSheet then
 * resolves the options, finds the navigator and opens the route. The ticket detail sheet also
 * adjusts its frame after opening, and the type selection sheet opens its route directly because
 * it changes the preset's background and tracks closing.
 */
#include "core/sheet/modal_sheets.h"

#include <QDebug>
#include <QVBoxLayout>

#include "core/localization/locale_settings.h"
#include "core/sheet/type_selection_bottom_sheet.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/overlay_host.h"

namespace zorva {
namespace {

constexpr int kWindowMargin = 20;
constexpr double kTicketFrameShare = 0.7;

QColor barrier30() { return QColor(0, 0, 0, qRound(0.3 * 255)); }

}  // namespace

// A window 800 high gives 780. Without a context the height counts as 0, and the clamp turns -20
// into 0 rather than a negative limit.
ModalSizeConstraints getDesktopModalMaxHeightConstraints(const QWidget* context) {
  ModalSizeConstraints c;
  const QWidget* window = context ? context->window() : nullptr;
  c.maxHeight = std::max(0, (window ? window->height() : 0) - kWindowMargin);
  return c;
}

// Common values are set first and the switch changes only what differs, so its order matters:
// policy, for example, turns scroll control back off. Presets that set no barrier colour keep the
// default of SheetRouteOptions. A new preset needs a case here only if it departs from the common
// values.
SheetRouteOptions sheetPresetOptions(SheetPreset preset, const QWidget* context) {
  SheetRouteOptions o;
  o.maxHeight = getDesktopModalMaxHeightConstraints(context).maxHeight;
  o.enableDrag = false;
  o.isDismissible = true;
  o.topRadius = 24;
  o.backgroundColor = Qt::white;
  o.useRootNavigator = false;
  // Scroll-controlled unless said otherwise; the barrier as named.
  o.isScrollControlled = true;
  switch (preset) {
    case SheetPreset::policy:
    case SheetPreset::appIcon:
      o.isScrollControlled = false;
      break;
    case SheetPreset::ticketDetail:
    case SheetPreset::stripeApi:
    case SheetPreset::nodeList:
    case SheetPreset::mapTheme:
      o.barrierColor = barrier30();
      o.useSafeArea = true;
      break;
    case SheetPreset::typeSelection:
      o.barrierColor = barrier30();
      o.useSafeArea = true;
      o.enableDrag = true;
      break;
    case SheetPreset::invite:
      o.barrierColor = barrier30();
      break;
    case SheetPreset::activityRule:
      o.useSafeArea = true;
      break;
    case SheetPreset::autoRenewPolicy:
    case SheetPreset::lotteryChance:
      break;
  }
  return o;
}

// The lambda borrows content by reference, and several launchers pass lambdas that borrow their
// own parameters. The builder therefore has to run before this call returns; content kept for
// later would refer to dead locals. The route itself is passed to the content as its context.
SheetRoute* openPresetSheet(SheetPreset preset, QWidget* context, const SheetContentBuilder& content) {
  const SheetRouteOptions o = sheetPresetOptions(preset, context);
  return openSheetRoute(routeHostFor(context, o.useRootNavigator),
                        [&](ui::ZorvaDialogRoute* route) { return content ? content(route) : nullptr; }, o);
}

void showPolicyBottomSheet(QWidget* context, ProviderContainer&, std::function<void()> onAgree,
                           std::function<QWidget*(QWidget*, std::function<void()>)> content) {
  openPresetSheet(SheetPreset::policy, context, [&](QWidget* c) { return content(c, onAgree); });
}

void showTicketDetailBottomSheet(QWidget* context, const SheetContentBuilder& detail) {
  SheetRoute* route = nullptr;
  route = openPresetSheet(SheetPreset::ticketDetail, context, [&](QWidget* c) {
    // The frame: 0.7 of the height the sheet may take. Only a scroll tied to
    // the frame would drag it (within 0.1..0.9); the detail view scrolls on
    // its own, so the frame keeps its height.
    auto* frame = new QWidget();
    frame->setObjectName("ticket_detail_frame");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* view = detail(c)) layout->addWidget(view);
    return frame;
  });
  // The height is set after opening because it comes from the opened route's limit. The product is
  // truncated: a limit of 755 gives 528.5, so the frame is 528 high.
  if (auto* frame = route->findChild<QWidget*>("ticket_detail_frame"))
    frame->setFixedHeight(static_cast<int>(route->heightLimit() * kTicketFrameShare));
}

void showStripeApiBottomSheet(QWidget* context, std::function<QWidget*(QWidget*, bool)> content,
                              bool disableSubscription) {
  openPresetSheet(SheetPreset::stripeApi, context, [&](QWidget* c) { return content(c, disableSubscription); });
}

void showAutoRenewPolicyBottomSheet(QWidget* context, std::function<QWidget*(QWidget*, const QString&)> content) {
  openPresetSheet(SheetPreset::autoRenewPolicy, context, [&](QWidget* c) {
    // The button text is looked up when the sheet is built, so it follows the locale in force at
    // that moment.
    return content(c, LocaleSettings::instance().currentRoot().text("pages.dialog.common.acknowledged"));
  });
}

void showTypeSelectionBottomSheet(QWidget* context, std::function<void(const QString&)> onSelected,
                                  std::function<void()> onClosed, const QStringList& options,
                                  const QString& selectedOption, const QString& title) {
  SheetRouteOptions o = sheetPresetOptions(SheetPreset::typeSelection, context);
  // The sheet draws its own rounded top and handle.
  o.backgroundColor = Qt::transparent;
  SheetRoute* route = openSheetRoute(
      routeHostFor(context, false),
      [&](ui::ZorvaDialogRoute* r) -> QWidget* {
        TypeSelectionBottomSheetParams p{title, options, selectedOption, {}};
        // The selection handler is stored in the sheet and runs long after this builder, so the
        // route is tracked by a pointer that becomes null on deletion.
        QPointer<ui::ZorvaDialogRoute> guard(r);
        p.onSelected = [onSelected, guard](const QString& option) {
          // A further tap after the route was popped is ignored, so one opening reports at most
          // one choice through a completed pop. The choice is reported before popping, which puts
          // onSelected ahead of onClosed.
          if (!guard || guard->isPopped()) return;
          if (onSelected) onSelected(option);
          guard->pop();
        };
        return new TypeSelectionBottomSheet(p, r);
      },
      o);
  // However the sheet closes, on-closed follows.
  auto watch = [](QFuture<QVariant> popped, std::function<void()> closed) -> QCoro::Task<> {
    co_await popped;
    if (closed) closed();
  };
  // The future and the callback are passed as arguments because the coroutine frame keeps its own
  // copies. Lambda captures would be gone once this function returns, while the wait is still
  // running.
  startTask("modal_sheets: watch", watch(route->result(), std::move(onClosed)));
}

void showNodeListBottomSheet(QWidget* context, std::function<QWidget*(QWidget*, int)> content) {
  openPresetSheet(SheetPreset::nodeList, context, [&](QWidget* c) {
    // The cast relies on openPresetSheet passing the route as the context.
    auto* route = static_cast<SheetRoute*>(c);
    const int allowed = route->heightLimit();
    qDebug().noquote() << "constraints: " + QString::number(allowed);
    // An allowance of 500 leaves 480 for the list; one below 20 gives 0.
    return content(c, std::max(0, allowed - kWindowMargin));
  });
}

void showGetLotteryChanceModal(QWidget* context, const SheetContentBuilder& content) {
  openPresetSheet(SheetPreset::lotteryChance, context, content);
}

void showActivityRuleModal(QWidget* context, const SheetContentBuilder& content) {
  openPresetSheet(SheetPreset::activityRule, context, content);
}

void showInviteModal(QWidget* context, const SheetContentBuilder& content) {
  openPresetSheet(SheetPreset::invite, context, content);
}

void showMapThemeBottomSheet(QWidget* context, int initialIndex, std::function<QWidget*(QWidget*, int)> content) {
  openPresetSheet(SheetPreset::mapTheme, context, [&](QWidget* c) { return content(c, initialIndex); });
}

void showAppIconBottomSheet(QWidget* context, ProviderContainer&, LineType lineType, bool inUse,
                            std::function<QWidget*(QWidget*, LineType, bool)> content) {
  // This preset is not scroll-controlled and leaves the barrier colour at its default.
  openPresetSheet(SheetPreset::appIcon, context, [&](QWidget* c) { return content(c, lineType, inUse); });
}

}  // namespace zorva
