/*
 * Answers the questions a prompt raises before it is drawn: whether it may be skipped, which notes
 * it shows, where its update opens and which version channel to ask for. The functions only read
 * their arguments, so they can be called again at every redraw.
 */
#include "feature/app_update/presentation/update_reminder_state.h"

namespace zorva {

// The task's own flag wins over the answer's popup type, and with neither of them the version
// cannot be skipped.
bool UpdateSheetRequest::canIgnore() const {
  if (type == UpdateSheetType::mandatory) return false;
  if (task) return task->canIgnore;
  return response && response->popup == AppVersionPopupType::softAuthenticated;
}

ReleaseNotes UpdateSheetRequest::releaseNotes() const {
  // A task with empty notes does not hide the answer's notes.
  if (task && !task->releaseNotes.empty()) return task->releaseNotes;
  if (response) return response->latest.releaseNotes;
  return {};
}

UpdateLaunchTarget UpdateReminderUtils::launchTargetFor(DistributionChannel channel, bool updateIsAndroid) {
  switch (channel) {
    case DistributionChannel::dev:
      // On a dev build the target depends on the update's platform: the package itself for
      // Android, the downloads page otherwise.
      return updateIsAndroid ? UpdateLaunchTarget::directApk : UpdateLaunchTarget::websiteDownloads;
    case DistributionChannel::androidOther:
      return UpdateLaunchTarget::directApk;
    case DistributionChannel::iosAppStore:
    case DistributionChannel::macAppStore:
      return UpdateLaunchTarget::appStore;
    case DistributionChannel::iosTestflight:
    case DistributionChannel::macTestflight:
      return UpdateLaunchTarget::testFlight;
    case DistributionChannel::androidGooglePlay:
    case DistributionChannel::androidGooglePlayTest:
    case DistributionChannel::macOther:
    case DistributionChannel::desktopOther:
      return UpdateLaunchTarget::websiteDownloads;
  }
  // Reached only by a value outside the listed channels. With no default label, compilers can
  // still warn about a channel missing from the switch.
  return UpdateLaunchTarget::websiteDownloads;
}

AppVersionChannel UpdateReminderUtils::requestChannelFor(DistributionChannel channel) {
  return channel == DistributionChannel::iosTestflight || channel == DistributionChannel::macTestflight
             ? AppVersionChannel::beta
             : AppVersionChannel::stable;
}

QStringList UpdateReminderUtils::releaseNotesForLocale(const ReleaseNotes& notes, AppLocale locale) {
  QString own, tag;
  switch (locale) {
    case AppLocale::zhHans:
      own = "zhHans", tag = "zh-hans";
      break;
    case AppLocale::en:
      own = "en", tag = "en";
      break;
    case AppLocale::ru:
      own = "ru", tag = "ru";
      break;
    case AppLocale::zhHant:
      own = "zhHant", tag = "zh-hant";
      break;
  }
  const QStringList* entry = releaseNotesEntry(notes, own);
  // The tag is tried only when the own key is absent. With zhHant, notes stored under "zh-hant"
  // are found here.
  if (!entry) entry = releaseNotesEntry(notes, tag);
  if (entry && !entry->isEmpty()) return *entry;
  if (const auto* en = releaseNotesEntry(notes, "en"); en && !en->isEmpty()) return *en;
  for (const auto& [key, lines] : notes)
    if (!lines.isEmpty()) return lines;
  return {};
}

}  // namespace zorva
