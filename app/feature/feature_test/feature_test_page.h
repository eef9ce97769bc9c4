#pragma once
// The developer page: the tunnel core's log level and fifteen debug actions.
// It only opens where the feature-test gate allows it (the router's guard).
#include <QPointer>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/model/leaf_log_level.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;
class RoutePageRegistry;

class FeatureTestPage : public ConsumerWidget, public PresLogger<FeatureTestPage> {
 public:
  // `router` may be null where nothing navigates (tests of the actions).
  FeatureTestPage(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

  QStringList actionLabels() const { return labels_; }
  QCoro::Task<> setLeafLogLevel(LeafLogLevel level);
  QCoro::Task<> refreshNodeCache();
  QCoro::Task<> shareLeafLogs();
  QCoro::Task<> shareDiagnosticArchive();

 protected:
  void build() override;

 private:
  struct Action {
    QString label;
    QString icon;
    std::function<void()> run;
  };
  std::vector<Action> actions();

  Router* router_;
  QStringList labels_;
  QPointer<QWidget> content_;
};

void registerFeatureTestPage(RoutePageRegistry& registry);

}  // namespace zorva
