#include "feature/user/presentation/user_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/user/presentation/avatar_edit_page.h"

namespace zorva {

void registerUserPages(RoutePageRegistry& registry) {
  registerPage<AvatarEditRoute>(registry, [](const AvatarEditRoute& route, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    AvatarEditActions a;
    a.onLeave = [r] {
      if (r->canPop()) r->pop();
    };
    return new AvatarEditPage(c.container, route.avatarPath, std::move(a));
  });
}

}  // namespace zorva
