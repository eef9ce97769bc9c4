#pragma once
// What the update reminder wants on screen: a sheet and a toast, each with a
// revision that rises with every request.
#include <QStringList>
#include <cstdint>
#include <optional>

#include "core/app_info/distribution_channel.h"
#include "core/model/enums.h"
#include "feature/app_update/data/app_version_dtos.h"
#include "feature/app_update/data/pending_update_task.h"
#include "i18n/app_locale.h"

namespace zorva {


struct UpdateSheetRequest {
  UpdateSheetType type = UpdateSheetType::optionalExternal;
  UpdateLaunchTarget target = UpdateLaunchTarget::websiteDownloads;
  std::optional<PendingUpdateTask> task;
  std::optional<AppVersionsResponseDto> response;

  bool canIgnore() const;
  // The task's notes, else the answer's latest notes, else none.
  ReleaseNotes releaseNotes() const;
};

// No value equality: every new state notifies the watchers.
struct UpdateReminderState {
  std::optional<PendingUpdateTask> task;
  int progress = 0;
  bool isDownloading = false;
  bool isChecking = false;
  std::optional<UpdateSheetRequest> sheet;
  int sheetRevision = 0;
  std::optional<UpdateToast> toast;
  int toastRevision = 0;
};

struct UpdateCheckOverride {
  std::int64_t versionCode = 0;
  std::optional<DistributionChannel> channel;
};

struct UpdateReminderUtils {
  static UpdateLaunchTarget launchTargetFor(DistributionChannel channel, bool updateIsAndroid);
  static AppVersionChannel requestChannelFor(DistributionChannel channel);
  // The locale's own key, then its lower-cased tag, then "en", then the first
  // non-empty list.
  static QStringList releaseNotesForLocale(const ReleaseNotes& notes, AppLocale locale);
};

}  // namespace zorva
