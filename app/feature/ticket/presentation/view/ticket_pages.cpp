/*
 * Builds the support pages for their routes and connects each page's callbacks to the router.
 * registerTicketPages ties the route types to the builder functions, and compact and desktop
 * routes for the same content share a builder. The callbacks run long after the builder returns,
 * so they keep plain pointers to the router and the provider container, both of which must outlive
 * the pages. Where a callback needs the page itself, it goes through a guarded pointer that is
 * filled in after construction.
 */
#include "feature/ticket/presentation/view/ticket_pages.h"

#include "component/image/image_gallery_view.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "component/scaffold/route_pop.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/ticket/presentation/chat/chat_detail_page.h"
#include "feature/ticket/presentation/controller/ticket_chat_detail_controller.h"
#include "feature/ticket/presentation/faq/common_issue_detail_page.h"
#include "feature/ticket/presentation/faq/desktop_faq_detail_page.h"
#include "feature/ticket/presentation/faq/helper_center_page.h"
#include "feature/ticket/presentation/image/image_sender_view.h"
#include "feature/ticket/presentation/sheet/ticket_detail_bottom_sheet.h"
#include "feature/ticket/presentation/view/contact_customer_service_page.h"
#include "feature/ticket/presentation/view/create_ticket_page.h"
#include "platform/async/detached_task.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/sheet_route.h"

namespace zorva {

namespace {

// The lambdas copy the pointer r, not the reference parameter, and each one that goes back checks
// canPop first, so a page at the bottom of the stack stays.
ContactCustomerServiceActions ticketListActions(Router& router) {
  Router* r = &router;
  ContactCustomerServiceActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onCreate = [r] {
    CreateTicketRoute route;
    route.referenceType = CreateTicketReferenceType::fromNewTicket;
    startTask("ticket_pages: push", route.push(*r));
  };
  // The page says which layout it is in, and that picks the route type. Both routes end in
  // chatPage with the same ticket id.
  a.onOpen = [r](std::int64_t id, bool desktop) {
    if (desktop) {
      DesktopChatDetailRoute route;
      route.ticketId = id;
      startTask("ticket_pages: push", route.push(*r));
    } else {
      ChatDetailRoute route;
      route.ticketId = id;
      startTask("ticket_pages: push", route.push(*r));
    }
  };
  a.onHelpCentre = [r] { DesktopHelperCenterRoute{}.go(*r); };
  return a;
}

// Serves both list routes; the layout follows c.desktopWidth and not the route that was opened.
QWidget* ticketListPage(const PageContext& c) {
  return new ContactCustomerServicePage(c.container, ticketListActions(c.router), c.desktopWidth);
}

// The full-screen gallery as a route over the window, on a black barrier.
void openGallery(ProviderContainer* container, QWidget* context, QStringList images, int at,
                 std::function<void(int)> onDelete) {
  // Callers pass a guarded page pointer, which is null once the page is gone; there is then no
  // window to host the gallery.
  if (!context) return;
  DialogRouteOptions options;
  options.barrierColor = Qt::black;
  openDialogRoute(
      routeHostFor(context, true),
      [container, images, at, onDelete](ui::ZorvaDialogRoute*) -> QWidget* {
        auto* gallery = new ImageGalleryView(*container, images, at, onDelete);
        // The gallery may not shrink below 320 by 320, and QWIDGETSIZE_MAX is Qt's value for no
        // upper limit, so it can fill the window.
        gallery->setMinimumSize(320, 320);
        gallery->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return gallery;
      },
      options);
}

QWidget* createTicketPage(const CreateTicketRoute& route, const PageContext& c) {
  Router* r = &c.router;
  ProviderContainer* container = &c.container;
  // The actions are moved into the page's constructor, so they must exist before the page does.
  // They share this holder, which receives the widget afterwards. The QPointer inside turns null
  // when the page is destroyed, while the shared_ptr keeps the holder itself alive for the
  // callbacks.
  auto page = std::make_shared<QPointer<QWidget>>();
  CreateTicketActions a;
  a.openGallery = [container, page](QStringList images, int at, std::function<void(int)> onDelete) {
    openGallery(container, *page, std::move(images), at, std::move(onDelete));
  };
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onCreated = [r](CreateTicketReferenceType from) {
    // A ticket started from a review has no ticket list to return to by popping, so the list
    // replaces this page. For other origins, such as fromNewTicket set by the list's onCreate,
    // popping leads back to where the user came from.
    if (from == CreateTicketReferenceType::fromReview)
      startTask("ticket_pages: ContactCustomerServiceRoute{}.", ContactCustomerServiceRoute{}.replace(*r));
    else if (r->canPop())
      r->pop();
  };
  auto* widget = new CreateTicketPage(c.container, route, std::move(a), c.desktopWidth);
  *page = widget;
  return widget;
}

// Waits until the image sender page is popped and turns its result into a list. The send action
// pops with a QStringList, which is returned; the back action pops without a value, which becomes
// nullopt, so the caller can tell cancelling from sending.
QCoro::Task<std::optional<QStringList>> openImageSender(Router* router, QStringList paths) {
  ImageSenderViewRoute route;
  route.imagePaths = std::move(paths);
  const QVariant chosen = co_await route.push(*router);
  if (!chosen.isValid() || !chosen.canConvert<QStringList>()) co_return std::nullopt;
  co_return chosen.toStringList();
}

QWidget* chatPage(std::int64_t ticketId, const PageContext& c) {
  Router* r = &c.router;
  ProviderContainer* container = &c.container;
  auto page = std::make_shared<QPointer<QWidget>>();
  ChatDetailActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onHelpCentre = [r] { DesktopHelperCenterRoute{}.go(*r); };
  a.onTicketList = [r] { DesktopContactCustomerServiceRoute{}.go(*r); };
  a.openImageSender = [r](QStringList paths) { return openImageSender(r, std::move(paths)); };
  // The request details of the ticket on screen.
  a.onShowDetails = [container, page](const TicketModel& ticket) {
    // The page may have been destroyed since the callback was handed out, and the sheet needs it
    // as its anchor.
    if (!*page) return;
    auto params = TicketDetailParams::fromTicket(ticket, *container->read(translationsProvider));
    // The sheet's callbacks get their own guarded copy, since the page can also go away while the
    // sheet is open.
    QPointer<QWidget> context = *page;
    params.onOpenGallery = [container, context](QStringList images, int at) {
      openGallery(container, context, std::move(images), at, {});
    };
    params.onOpenDiagnosticMetadata = [context](const TicketLogAttachmentDisplayItem& item) {
      // dynamic_cast gives null for a null pointer as well as for another type, so this one check
      // also covers a destroyed page.
      if (auto* chat = dynamic_cast<ChatDetailPage*>(context.data())) chat->showSavedDiagnosticMetadata(item.metadata);
    };
    openTicketDetailSheet(*container, *page, std::move(params));
  };
  a.openGallery = [container, page](QStringList images, int at) {
    // The empty braces pass an empty onDelete, unlike the create page, which forwards a delete
    // callback to the gallery.
    openGallery(container, *page, std::move(images), at, {});
  };
  auto* widget = new ChatDetailPage(c.container, ticketId, std::move(a), c.desktopWidth);
  *page = widget;
  return widget;
}

QWidget* imageSenderPage(const ImageSenderViewRoute& route, const PageContext& c) {
  Router* r = &c.router;
  ImageSenderActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onSend = [r](QStringList chosen) {
    // This value is what openImageSender receives from its awaited push, so its type must stay
    // QStringList; another type that does not convert would be read as a cancel.
    if (r->canPop()) r->pop(QVariant(chosen));
  };
  return new ImageSenderView(c.container, route.imagePaths, std::move(a));
}

// Here desktop is fixed by the registration and not by the window width: true for
// DesktopFaqDetailRoute, false for the helper centre and common issue pages. It decides which
// detail route a category opens.
FaqActions faqActions(Router& router, bool desktop) {
  Router* r = &router;
  FaqActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onOpenCategory = [r, desktop](int id) {
    if (desktop) {
      DesktopFaqDetailRoute route;
      route.categoryId = id;
      startTask("ticket_pages: push", route.push(*r));
    } else {
      CommonIssueDetailRoute route;
      route.id = id;
      startTask("ticket_pages: push", route.push(*r));
    }
  };
  a.onTicketList = [r] {
    startTask("ticket_pages: ContactCustomerServiceRoute{}.", ContactCustomerServiceRoute{}.push(*r));
  };
  a.onContactSupport = [r] {
    CreateTicketRoute route;
    route.referenceType = CreateTicketReferenceType::fromNewTicket;
    startTask("ticket_pages: push", route.push(*r));
  };
  a.onHelpCentre = [r] { DesktopHelperCenterRoute{}.go(*r); };
  return a;
}

}  // namespace

// createTicketPage and imageSenderPage already take a route and a context, so they are registered
// directly. The others need a lambda to drop the unused route, pick out its id or fix the desktop
// flag.
void registerTicketPages(RoutePageRegistry& registry) {
  registerPage<ContactCustomerServiceRoute>(
      registry, [](const ContactCustomerServiceRoute&, const PageContext& c) { return ticketListPage(c); });
  registerPage<DesktopContactCustomerServiceRoute>(
      registry, [](const DesktopContactCustomerServiceRoute&, const PageContext& c) { return ticketListPage(c); });
  registerPage<CreateTicketRoute>(registry, createTicketPage);
  registerPage<ChatDetailRoute>(
      registry, [](const ChatDetailRoute& route, const PageContext& c) { return chatPage(route.ticketId, c); });
  registerPage<DesktopChatDetailRoute>(registry, [](const DesktopChatDetailRoute& route, const PageContext& c) {
    return chatPage(route.ticketId, c);
  });
  registerPage<ImageSenderViewRoute>(registry, imageSenderPage);
  registerPage<HelperCenterRoute>(registry, [](const HelperCenterRoute&, const PageContext& c) {
    return new HelperCenterPage(c.container, faqActions(c.router, false));
  });
  registerPage<CommonIssueDetailRoute>(registry, [](const CommonIssueDetailRoute& route, const PageContext& c) {
    return new CommonIssueDetailPage(c.container, int(route.id), faqActions(c.router, false));
  });
  registerPage<DesktopFaqDetailRoute>(registry, [](const DesktopFaqDetailRoute& route, const PageContext& c) {
    return new DesktopFaqDetailPage(c.container, int(route.categoryId), faqActions(c.router, true));
  });
}

}  // namespace zorva
