/*
 * Switches the application's icon on request. A call runs from the channel callback to handle(),
 * which turns the arguments into an icon id, loads that icon, sets it on the window and then
 * updates the shortcuts. The loader and updater are passed in, and builtInIcon() is a loader that
 * reads the icons compiled into the program. The window and registry are held by reference and
 * must outlive the handler.
 */
#include "app_icon_channel_handler.h"

#include <QFile>
#include <QWidget>

#include "ico_icon.h"
#include "platform/channel/app_icon_channel.h"
#include "shortcut_icons.h"

// Resources of a static library must be pulled in by name.
static void initRunnerIcons() { Q_INIT_RESOURCE(runner_icons); }

namespace zorva::runner {

namespace {

const QString kInvalidArgument = QStringLiteral("INVALID_ARGUMENT");

}  // namespace

std::variant<int, channel::MethodResponse> iconIdForArguments(const QVariant& arguments) {
  using channel::MethodResponse;
  const auto type = arguments.metaType().id();
  // Both map kinds are accepted; toMap() below converts a hash.
  if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash) {
    return MethodResponse::error(kInvalidArgument, "Expected an argument map.");
  }
  const QVariantMap map = arguments.toMap();
  auto it = map.constFind(QStringLiteral("iconName"));
  if (it == map.constEnd()) return MethodResponse::error(kInvalidArgument, "Missing iconName.");
  // A value that is not text falls through to "Unknown iconName.", as does a name in another case
  // such as "VIP".
  if (it->metaType().id() == QMetaType::QString) {
    const QString name = it->toString();
    if (name == QLatin1String("default")) return kIconDefault;
    if (name == QLatin1String("vip")) return kIconVip;
    if (name == QLatin1String("svip")) return kIconSvip;
  }
  return MethodResponse::error(kInvalidArgument, "Unknown iconName.");
}

AppIconChannelHandler::AppIconChannelHandler(channel::MethodChannelRegistry& registry, QWidget& window,
                                             IconLoader loadIcon, ShortcutUpdater updateShortcuts)
    : registry_(registry),
      window_(window),
      loadIcon_(std::move(loadIcon)),
      updateShortcuts_(std::move(updateShortcuts)) {
  // The callback holds this; the destructor replaces it with an empty handler.
  registry_.setHandler(channel::kAppIconChannel,
                       [this](const channel::MethodCall& call, std::shared_ptr<channel::MethodReply> reply) {
                         handle(call, *reply);
                       });
}

AppIconChannelHandler::~AppIconChannelHandler() { registry_.setHandler(channel::kAppIconChannel, {}); }

QIcon AppIconChannelHandler::builtInIcon(int iconId) {
  // A static local runs the registration once, on the first call, and before the file below is
  // opened, which would otherwise not be found.
  static const bool initialised = (initRunnerIcons(), true);
  (void)initialised;
  QFile file(QStringLiteral(":/runner/icons/") + QString::fromLatin1(appIconFileName(iconId)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return iconFromIcoFile(file.readAll());
}

void AppIconChannelHandler::handle(const channel::MethodCall& call, channel::MethodReply& reply) {
  if (call.method != channel::kSetAppIconMethod) {
    reply.notImplemented();
    return;
  }
  const auto picked = iconIdForArguments(call.arguments);
  if (const auto* failure = std::get_if<channel::MethodResponse>(&picked)) {
    reply.error(failure->errorCode, failure->errorMessage);
    return;
  }
  const int iconId = std::get<int>(picked);
  // An absent loader counts as a failed load and gets the same error reply.
  const QIcon icon = loadIcon_ ? loadIcon_(iconId) : QIcon();
  // Checked before anything changes, so a failed load leaves the window and the shortcuts as they
  // were.
  if (icon.isNull()) {
    reply.error(QStringLiteral("SET_ICON_FAILED"),
                QStringLiteral("Failed to load the Windows icon resource."));
    return;
  }
  window_.setWindowIcon(icon);
  // The updater returns nothing, so the reply does not depend on how the shortcuts fared.
  if (updateShortcuts_) updateShortcuts_(iconId);
  reply.success(true);
}

}  // namespace zorva::runner
