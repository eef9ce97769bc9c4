/*
 * Answers calls from the native menu channel by running the matching application action. The
 * constructor registers a channel callback that starts a detached task per call; the task awaits
 * handleMethodCall and turns its response into a reply. Failures of an action come back as error
 * responses, not as exceptions. The provider at the end binds the four actions to the router, the
 * window notifier and the help link.
 */
#include "feature/desktop/menu_handler.h"

#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/util/external_links.h"
#include "core/util/uri_utils.h"
#include "feature/desktop/window_notifier.h"
#include "platform/async/detached_task.h"
#include "platform/channel/engine_channels.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

// Takes the call by value because the coroutine may still be suspended after the channel's
// callback has returned, when a reference to its argument could dangle.
QCoro::Task<> answerMenuCall(MenuHandler* handler, channel::MethodCall call,
                             std::shared_ptr<channel::MethodReply> reply) {
  const channel::MethodResponse response = co_await handler->handleMethodCall(std::move(call));
  if (response.isSuccess()) {
    reply->success(response.value);
  } else {
    reply->error(response.errorCode, response.errorMessage, response.errorDetails);
  }
}

QCoro::Task<> openHelpCenter() { co_await UriUtils::tryLaunch(ExternalLinks().helpCenter()); }

QCoro::Task<> openPreferences(ProviderContainer* c) {
  auto router = c->read(routerProvider);
  // Choosing Preferences while the settings page is already showing leaves navigation as it is.
  if (router->currentState().name() == ProfileSettingRoute::kName) co_return;
  router->go(ProfileSettingRoute().location());
}

QCoro::Task<> closeFromMenu(ProviderContainer* c) {
  co_await c->read(windowNotifierProvider.notifier())->close();
}
QCoro::Task<> quitFromMenu(ProviderContainer* c) {
  co_await c->read(windowNotifierProvider.notifier())->quit();
}

}  // namespace

MenuHandler::MenuHandler(std::shared_ptr<channel::MethodChannelRegistry> channels, MenuActions actions)
    : channels_(std::move(channels)), actions_(std::make_shared<MenuActions>(std::move(actions))) {
  // The callback holds a plain this, which is why the destructor has to unregister it and the
  // class can't be copied.
  channels_->setHandler(
      kMenuChannel, [this](const channel::MethodCall& call, std::shared_ptr<channel::MethodReply> reply) {
        startTask("menu_handler: answerMenuCall", answerMenuCall(this, call, std::move(reply)));
      });
}

// An empty function replaces the callback, so the channel no longer refers to this object.
MenuHandler::~MenuHandler() { channels_->setHandler(kMenuChannel, {}); }

QCoro::Task<channel::MethodResponse> MenuHandler::handleMethodCall(channel::MethodCall call) {
  logger().debug("Received method call: " + call.method);
  // The actions outlive a handler removed mid-call.
  const std::shared_ptr<MenuActions> actions = actions_;
  // Holds its own copy of the chosen action, so the function stays alive in this coroutine while
  // its task is awaited.
  std::function<QCoro::Task<>()> action;
  if (call.method == "selectHelpCenter")
    action = actions->onHelpCenter;
  else if (call.method == "selectPreferences")
    action = actions->onPreferences;
  else if (call.method == "selectCloseWindow")
    action = actions->onCloseWindow;
  else if (call.method == "selectQuit")
    action = actions->onQuit;
  else
    co_return channel::MethodResponse::error("UNSUPPORTED_METHOD",
                                             "Method " + call.method + " not supported");
  // Kept so the exception can be sorted after the try block: rethrowing it yields the text of a
  // std::exception, or "unknown error" for any other type.
  std::exception_ptr failed;
  try {
    // An action that was left empty is skipped and the call still counts as a success.
    if (action) co_await action();
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    QString text;
    try {
      std::rethrow_exception(failed);
    } catch (const std::exception& e) {
      text = QString::fromUtf8(e.what());
    } catch (...) {
      text = "unknown error";
    }
    co_return channel::MethodResponse::error("MENU_ACTION_FAILED", text);
  }
  co_return channel::MethodResponse::success({});
}

const Provider<std::shared_ptr<MenuHandler>> menuHandlerProvider("menuHandlerProvider", [](Ref ref) {
  ProviderContainer* c = &ref.container();
  MenuActions actions;
  // These are plain lambdas that call coroutine functions. The container pointer is thus copied
  // into the coroutine as a parameter, and the task doesn't depend on the lambda's captures.
  actions.onHelpCenter = [] { return openHelpCenter(); };
  actions.onPreferences = [c] { return openPreferences(c); };
  actions.onCloseWindow = [c] { return closeFromMenu(c); };
  actions.onQuit = [c] { return quitFromMenu(c); };
  return std::make_shared<MenuHandler>(ref.read(engineChannelsProvider), std::move(actions));
});

}  // namespace zorva
