#pragma once
// The page of a route whose feature has not registered one: the route's
// name and location above the error page's Home button. The app still has
// such a route (the error-display entry of the feature test page), and test
// set-ups register only the pages they need.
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
