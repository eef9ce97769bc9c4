#include "system_settings.h"

namespace zorva {

std::shared_ptr<SystemSettingsOpener> platformSystemSettingsOpener() {
  // No settings pages to open here: the request is recorded and refused.
  auto opener = std::make_shared<RecordingSystemSettingsOpener>();
  opener->answer = false;
  return opener;
}

}  // namespace zorva
