#pragma once
// The settings pane of the wide layout: split tunnelling (where offered),
// language, map theme, app icon and launch at startup. Each control writes
// through the service that owns its setting; the pane stores nothing.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/model/enums.h"
#include "i18n/app_locale.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

class DesktopProfileSettings : public ConsumerWidget {
 public:
  DesktopProfileSettings(ProviderContainer& container, Router& router, QWidget* parent = nullptr);

  // The language row's change: select, save, toast a failure while shown.
  QCoro::Task<> saveLocale(AppLocale locale);
  QCoro::Task<> selectAppIcon(LineType type);

 protected:
  void build() override;

 private:
  Router* router_;
  QPointer<QWidget> content_;
};

}  // namespace zorva
