/*
 * Runs the two manual checks as coroutines: read the app information, ask for an override where
 * one is needed, then call the controller's check. Each pause may outlast the page that started
 * it, so the page is held by a QPointer and tested again after waiting. The container is a raw
 * pointer and must live until the check ends.
 */
#include "feature/app_update/presentation/view/update_check_actions.h"

#include <QWidget>

#include "core/app_info/app_info.h"
#include "feature/app_update/presentation/update_reminder_controller.h"
#include "feature/app_update/presentation/view/update_test_tools.h"
#include "platform/state/async_providers.h"

namespace zorva {

namespace {

// Asks the sheet, starting at the build number; none when the opener went
// or the sheet was closed without a choice.
QCoro::Task<std::optional<UpdateCheckOverride>> askOverride(QPointer<QWidget> context, AppInfoEntity info) {
  if (!context) co_return std::nullopt;
  // The build number is text: " 120 " starts the sheet at 120, and text that is not a number
  // starts it at 0.
  const auto selection =
      co_await showUpdateChannelTestSheet(context, info.buildNumber.trimmed().toLongLong());
  if (!context || !selection) co_return std::nullopt;
  co_return UpdateCheckOverride{selection->versionCode, selection->channel};
}

}  // namespace

QCoro::Task<> runManualUpdateCheck(QPointer<QWidget> context, ProviderContainer* container) {
  const AppInfoEntity info = co_await readFuture(*container, appInfoProvider);
  if (!context) co_return;
  std::optional<UpdateCheckOverride> override;
  if (info.release == DistributionChannel::dev) {
    override = co_await askOverride(context, info);
    if (!override) co_return;
  }
  // The temporary pointer returned by read lasts until this whole statement ends, so it holds the
  // controller during the check.
  co_await container->read(updateReminderControllerProvider.notifier())->check(true, override);
}

QCoro::Task<> simulateUpdateCheck(QPointer<QWidget> context, ProviderContainer* container) {
  const AppInfoEntity info = co_await readFuture(*container, appInfoProvider);
  // No test of context is needed first, since askOverride returns none for a page that is gone.
  const auto override = co_await askOverride(context, info);
  if (!override) co_return;
  co_await container->read(updateReminderControllerProvider.notifier())->check(true, override);
}

}  // namespace zorva
