/*
 * Decides which icon a membership allows and asks the runner to show it. apply() sends the icon
 * name over the channel and stores the theme value only after a success reply; syncForUser() reads
 * that stored value back, checks it with canUseIcon and applies it again or falls back to
 * standard. One table ties each line type to both of its names.
 */
#include "feature/app_icon/app_icon_service.h"

#include <QVariantMap>

#include "core/preferences/preferences.h"
#include "platform/channel/app_icon_channel.h"
#include "platform/channel/engine_channels.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

struct IconChoice {
  LineType type;
  const char* iconName;
  const char* themeValue;
};
// The first row is the fallback of iconChoiceOf, so standard has to stay on top.
constexpr IconChoice kIconChoices[] = {
    {LineType::standard, "default", "standard"},
    {LineType::pro, "vip", "pro"},
    {LineType::premium, "svip", "premium"},
};

const IconChoice& iconChoiceOf(LineType type) {
  for (const auto& choice : kIconChoices)
    if (choice.type == type) return choice;
  return kIconChoices[0];
}

QString channelFailureText(const channel::MethodResponse& r) {
  if (r.kind == channel::MethodResponse::Kind::NotImplemented) return QStringLiteral("not implemented");
  return r.errorCode + ": " + r.errorMessage;
}

}  // namespace

// The base class is built before response_, so the text is taken from the response before it is
// moved away.
ChannelCallFailed::ChannelCallFailed(channel::MethodResponse response)
    : std::runtime_error(("setAppIcon failed (" + channelFailureText(response) + ")").toStdString()),
      response_(std::move(response)) {}

QString appIconNameFor(LineType type) { return QString::fromLatin1(iconChoiceOf(type).iconName); }
QString appIconThemeValueFor(LineType type) { return QString::fromLatin1(iconChoiceOf(type).themeValue); }

LineType appIconThemeFromValue(const QString& value) {
  for (const auto& choice : kIconChoices)
    if (value == QLatin1String(choice.themeValue)) return choice.type;
  return LineType::standard;
}

bool PlatformAppIconService::canUseIcon(const std::optional<UserModel>& user, LineType type) const {
  switch (type) {
    case LineType::standard:
      return true;
    case LineType::pro:
      // Premium includes the pro icon; without a user only the standard one is open.
      return user &&
             (user->proStatus == MembershipStatus::active || user->premiumStatus == MembershipStatus::active);
    case LineType::premium:
      return user && user->premiumStatus == MembershipStatus::active;
  }
  return false;
}

QCoro::Task<> PlatformAppIconService::apply(LineType type, bool isSilent) {
  // Copied into the coroutine's own frame, so nothing after the first await reads the service
  // object; the container itself must still exist then.
  ProviderContainer* c = container_;
  const auto channels = c->read(engineChannelsProvider);
  const QVariantMap arguments{{QStringLiteral("iconName"), appIconNameFor(type)},
                              {QStringLiteral("silence"), isSilent}};
  const channel::MethodResponse reply =
      co_await channels->invokeMethod(channel::kAppIconChannel, channel::kSetAppIconMethod, arguments);
  if (!reply.isSuccess()) throw ChannelCallFailed(reply);
  co_await c->read(Preferences::appIconTheme.notifier())->update(appIconThemeValueFor(type));
}

QCoro::Task<> PlatformAppIconService::syncForUser(std::optional<UserModel> user) {
  std::exception_ptr failure;
  try {
    const LineType remembered = appIconThemeFromValue(container_->read(Preferences::appIconTheme));
    // Falling back also stores "standard" once the runner accepts it, so a lapsed premium choice
    // does not return by itself when the membership does.
    co_await apply(canUseIcon(user, remembered) ? remembered : LineType::standard, true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) logger().warning("Failed to sync app icon for current membership.", LogError(failure));
}

const Provider<std::shared_ptr<AppIconService>> appIconServiceProvider(
    "appIconServiceProvider", [](Ref ref) -> std::shared_ptr<AppIconService> {
      return std::make_shared<PlatformAppIconService>(ref.container());
    });

}  // namespace zorva
