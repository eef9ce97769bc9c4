#pragma once
// The help pane of the wide layout: the FAQ categories and one row to the
// support page.
#include <QPointer>
#include <optional>
#include <vector>

#include "core/profile/profile_services.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

class DesktopProfileHelp : public ConsumerWidget {
 public:
  DesktopProfileHelp(ProviderContainer& container, Router& router, QWidget* parent = nullptr);
  // "loading", "error" or "data".
  QString faqState() const { return faqState_; }

 protected:
  void build() override;

 private:
  Router* router_;
  QString faqState_ = QStringLiteral("loading");
  QPointer<QWidget> content_;
};

}  // namespace zorva
