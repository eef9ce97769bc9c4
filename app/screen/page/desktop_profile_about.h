#pragma once
// The about pane of the wide layout: identity, version line, the two legal
// documents and the rating row. Its icon carries the developer page's unlock.
#include <QPointer>

#include "core/app_info/app_info_entity.h"
#include "core/app_info/feature_test_unlock.h"
#include "platform/state/async_value.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

// "Version 1.0.6 · v1.0.6+17"; "Version —" while the information is missing.
QString desktopVersionLine(const AppInfoEntity* info);

class DesktopProfileAbout : public ConsumerWidget {
 public:
  DesktopProfileAbout(ProviderContainer& container, Router& router, QWidget* parent = nullptr);
  void handleAppIconTap() { counter_.tap(container()); }
  int tapCount() const { return counter_.count(); }

 protected:
  void build() override;

 private:
  Router* router_;
  FeatureTestUnlockCounter counter_;
  QPointer<QWidget> content_;
};

}  // namespace zorva
