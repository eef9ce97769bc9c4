#pragma once
// The compact About page: icon, name, version line, the two legal documents
// and the manual update check. Its icon carries the developer page's unlock.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/app_info/app_info_entity.h"
#include "core/app_info/feature_test_unlock.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

// "Version 1.0.6 17 · v1.0.6+17".
QString compactVersionLine(const AppInfoEntity& info);

class AboutPage : public ConsumerWidget {
 public:
  AboutPage(ProviderContainer& container, Router& router, QWidget* parent = nullptr);
  void handleAppIconTap() { counter_.tap(container()); }
  int tapCount() const { return counter_.count(); }
  QCoro::Task<> checkForUpdates();

 protected:
  void build() override;

 private:
  Router* router_;
  FeatureTestUnlockCounter counter_;
  QPointer<QWidget> content_;
};

void registerAboutPage(class RoutePageRegistry& registry);

}  // namespace zorva
