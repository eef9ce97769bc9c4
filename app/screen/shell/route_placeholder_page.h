#pragma once
// The page of a route whose feature has not registered one: the route's
// name and location above the error page's Home button.
#include "screen/shell/route_error_page.h"

namespace zorva {

class RoutePlaceholderPage : public RouteErrorPage {
 public:
  RoutePlaceholderPage(ProviderContainer& container, QString routeName, QString location,
                       std::function<void()> goHome, QWidget* parent = nullptr);

 protected:
  void build() override;

 private:
  QString routeName_;
  QString location_;
};

}  // namespace zorva
