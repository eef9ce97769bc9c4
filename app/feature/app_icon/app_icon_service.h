#pragma once

// Which application icon a user may show, and switching it through the
// runner's app-icon channel. The choice is remembered in "app_icon_theme"
// only once the runner has accepted it.

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/model/enums.h"
#include "feature/user/data/user_model.h"
#include "platform/channel/method_channel.h"
#include "platform/state/provider.h"

namespace zorva {

class AppIconService {
 public:
  virtual ~AppIconService() = default;
  virtual bool canUseIcon(const std::optional<UserModel>& user, LineType type) const = 0;
  // Throws the channel's refusal as ChannelCallFailed; the preference then
  // keeps the previous choice.
  virtual QCoro::Task<> apply(LineType type, bool isSilent = false) = 0;
  // Never fails: a refusal is logged.
  virtual QCoro::Task<> syncForUser(std::optional<UserModel> user) = 0;
};

// The runner's error reply to an icon switch.
class ChannelCallFailed : public std::runtime_error {
 public:
  explicit ChannelCallFailed(channel::MethodResponse response);
  const channel::MethodResponse& response() const { return response_; }

 private:
  channel::MethodResponse response_;
};

// "default", "vip", "svip".
QString appIconNameFor(LineType type);
// "standard", "pro", "premium".
QString appIconThemeValueFor(LineType type);
// The remembered choice; a value that names no line type is `standard`.
LineType appIconThemeFromValue(const QString& value);

class PlatformAppIconService : public AppIconService, public AppLogger<PlatformAppIconService> {
 public:
  explicit PlatformAppIconService(ProviderContainer& container) : container_(&container) {}

  bool canUseIcon(const std::optional<UserModel>& user, LineType type) const override;
  QCoro::Task<> apply(LineType type, bool isSilent = false) override;
  QCoro::Task<> syncForUser(std::optional<UserModel> user) override;

 private:
  ProviderContainer* container_;
};

extern const Provider<std::shared_ptr<AppIconService>> appIconServiceProvider;

}  // namespace zorva
