#pragma once
// The root view: the application-wide hosts around the routed application,
// bound to the router, the interface locale, the theme mode and the
// deep-link service. Every screen is drawn below it.
#include <functional>
#include <memory>

#include "i18n/app_locale.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

// Hosts that wrap the routed application, outermost last. Each gets the
// view it wraps and returns the view that contains it; the defaults pass it
// through until the window, tray, notification and update hosts exist.
struct RootViewHosts {
  using Wrap = std::function<QWidget*(QWidget*)>;
  Wrap updateReminderHost;
  Wrap notificationReceiver;
  Wrap trayWrapper;
  Wrap windowWrapper;
};

// "zh" for both Chinese locales, else the language code.
QString formattingLocaleName(AppLocale locale);

class App : public ConsumerWidget {
 public:
  explicit App(ProviderContainer& container, RootViewHosts hosts = {}, QWidget* parent = nullptr);
  ~App() override;

  Router* router() const { return router_.get(); }
  int buildCount() const { return builds_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  // The mouse's back button and Alt+Left go back politely anywhere in the
  // window; so does an Escape that nothing else took.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mountRouter(std::shared_ptr<Router> router);
  RootViewHosts hosts_;
  std::shared_ptr<Router> router_;
  QWidget* content_ = nullptr;
  std::optional<AppLocale> themedLocale_;
  int builds_ = 0;
};

}  // namespace zorva
