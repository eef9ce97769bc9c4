#include "feature/ticket/presentation/view/ticket_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/ticket/presentation/view/contact_customer_service_page.h"
#include "feature/ticket/presentation/view/create_ticket_page.h"

namespace zorva {

namespace {

ContactCustomerServiceActions ticketListActions(Router& router) {
  Router* r = &router;
  ContactCustomerServiceActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onCreate = [r] {
    CreateTicketRoute route;
    route.referenceType = CreateTicketReferenceType::fromNewTicket;
    route.push(*r);
  };
  a.onOpen = [r](std::int64_t id, bool desktop) {
    if (desktop) {
      DesktopChatDetailRoute route;
      route.ticketId = id;
      route.push(*r);
    } else {
      ChatDetailRoute route;
      route.ticketId = id;
      route.push(*r);
    }
  };
  a.onHelpCentre = [r] { DesktopHelperCenterRoute{}.go(*r); };
  return a;
}

QWidget* ticketListPage(const PageContext& c) {
  return new ContactCustomerServicePage(c.container, ticketListActions(c.router), c.desktopWidth);
}

QWidget* createTicketPage(const CreateTicketRoute& route, const PageContext& c) {
  Router* r = &c.router;
  CreateTicketActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onCreated = [r](CreateTicketReferenceType from) {
    if (from == CreateTicketReferenceType::fromReview)
      ContactCustomerServiceRoute{}.replace(*r);
    else if (r->canPop())
      r->pop();
  };
  return new CreateTicketPage(c.container, route, std::move(a), c.desktopWidth);
}

}  // namespace

void registerTicketPages(RoutePageRegistry& registry) {
  registerPage<ContactCustomerServiceRoute>(
      registry, [](const ContactCustomerServiceRoute&, const PageContext& c) { return ticketListPage(c); });
  registerPage<DesktopContactCustomerServiceRoute>(
      registry, [](const DesktopContactCustomerServiceRoute&, const PageContext& c) { return ticketListPage(c); });
  registerPage<CreateTicketRoute>(registry, createTicketPage);
}

}  // namespace zorva
