/*
 * Keeps the start-up registration and the stored preference in step. build() corrects the
 * registration from the preference, while enable() and disable() go through switchTo(), which
 * changes the registration, the published state and the preference in that order.
 */
#include "core/auto_start/auto_start_notifier.h"

#include <QCoreApplication>

#include "core/app_info/app_info.h"
#include "core/preferences/preferences.h"
#include "platform/os/launch_at_startup.h"
#include "platform/state/provider_container.h"

namespace zorva {

QCoro::Task<bool> AutoStartNotifier::build() {
  const AppInfoEntity info = ref().watch(appInfoProvider).requireValue();
  const bool preferred = ref().watch(Preferences::startOnBoot);
  auto facility = ref().read(launchAtStartupProvider);
  // The facility is given the name and program path before it is asked whether it is enabled.
  facility->setup(info.name, QCoreApplication::applicationFilePath());
  const bool registered = facility->isEnabled();
  // The registration is touched only when it differs from the preference.
  if (registered != preferred) {
    logger().debug(preferred ? "enabling auto start" : "disabling auto start");
    registerOrRemove(preferred);
  }
  logger().info(QString("auto start is [") + (preferred ? "Enabled" : "Disabled") + "]");
  co_return preferred;
}

void AutoStartNotifier::registerOrRemove(bool on) {
  auto facility = ref().read(launchAtStartupProvider);
  if (on) {
    facility->enable();
  } else {
    facility->disable();
  }
}

QCoro::Task<> AutoStartNotifier::enable() { return switchTo(true); }
QCoro::Task<> AutoStartNotifier::disable() { return switchTo(false); }

QCoro::Task<> AutoStartNotifier::switchTo(bool on) {
  const auto self = this->self();
  logger().debug(on ? "enabling auto start" : "disabling auto start");
  registerOrRemove(on);
  // Published before the write is awaited, so watchers see the new value without waiting for the
  // preference to be stored.
  setState(AsyncValue<bool>::data(on));
  co_await ref().read(Preferences::startOnBoot.notifier())->update(on);
}

const AsyncNotifierProvider<AutoStartNotifier> autoStartNotifierProvider("autoStartNotifierProvider");

}  // namespace zorva
