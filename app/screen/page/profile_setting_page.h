#pragma once
// The narrow settings page: language, appearance, vibration (only where the
// device can vibrate) and launch at startup.
#include <QPointer>

#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

class ProfileSettingPage : public ConsumerWidget {
 public:
  ProfileSettingPage(ProviderContainer& container, Router& router, QWidget* parent = nullptr);
  QStringList rowTitles() const { return titles_; }

 protected:
  void build() override;

 private:
  Router* router_;
  QStringList titles_;
  QPointer<QWidget> content_;
};

}  // namespace zorva
