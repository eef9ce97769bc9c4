/*
 * Reuses the error page's layout and Home button, and shows the route's name and location in its
 * two labels.
 */
#include "screen/shell/route_placeholder_page.h"

#include <QLabel>

namespace zorva {

RoutePlaceholderPage::RoutePlaceholderPage(ProviderContainer& container, QString routeName, QString location,
                                           std::function<void()> goHome, QWidget* parent)
    : RouteErrorPage(container, std::move(goHome), parent),
      routeName_(std::move(routeName)),
      location_(std::move(location)) {
  setObjectName("route_placeholder_page");
  titleLabel()->setObjectName("route_placeholder_page.name");
  subtitleLabel()->setObjectName("route_placeholder_page.location");
  requestBuild();
}

void RoutePlaceholderPage::build() {
  // The base build must run first: it styles the labels but also writes its own texts, which the
  // next lines replace.
  RouteErrorPage::build();
  titleLabel()->setText(routeName_);
  subtitleLabel()->setText(location_);
}

}  // namespace zorva
