/*
 * Drives a live Router through redirects, the tab shell, page building and overlay sheets. The
 * first test feeds it a small hand-made table; the others go through ShellFixture, which joins the
 * app's routes to a session, a width and a locale that a test can change. Some effects arrive
 * through queued events, so a test acts, calls settle and then looks at the location, the page
 * names or the widgets. Setup values such as registerPages are filled in before the fixture is
 * built from them.
 */
#include <gtest/gtest.h>
#include <QStackedWidget>

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "core/router/switch_tab.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "run_task.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

using test::ShellFixture;
using test::ShellSetup;

// A small tree whose redirects chain: /r0 -> /r1 -> ... -> /r4, and a loop.
RouterConfig chainConfig() {
  // Five routes with four redirects between them, r4 being the end; the route a test starts from
  // sets the length of the chain.
  RouterConfig c;
  c.initialLocation = "/r0";
  for (int i = 0; i <= 4; ++i) {
    RouteDefinition d;
    d.pattern = QString("/r%1").arg(i);
    d.name = QString("r%1").arg(i);
    if (i < 4) d.redirect = [i](const RouteContext&, const RouterState&) { return QString("/r%1").arg(i + 1); };
    c.table.routes.push_back(d);
  }
  for (const char* n : {"a", "b"}) {
    RouteDefinition d;
    d.pattern = QString("/loop-") + n;
    d.name = n;
    // Each of the two points at the other, so following them would never end by itself.
    const QString other = QString(n) == "a" ? "/loop-b" : "/loop-a";
    d.redirect = [other](const RouteContext&, const RouterState&) { return other; };
    c.table.routes.push_back(d);
  }
  c.pageBuilder = [](const RouterState& s) {
    auto* w = new QWidget();
    w->setObjectName(s.name());
    return w;
  };
  return c;
}

TEST(RouterResolution, ThreeRedirectsAreFollowedAFourthOrALoopFails) {
  Router router(chainConfig());
  struct Case {
    QString from;
    std::optional<QString> end;  // none: the error page
  };
  // From /r1 the steps are r2, r3 and r4, which just meets the limit; /r0 needs one more. /r4 has
  // no redirect and resolves to itself.
  const Case cases[] = {
      {"/r1", "/r4"},        // three redirects
      {"/r0", std::nullopt},  // a fourth
      {"/loop-a", std::nullopt},
      {"/r4", "/r4"},
  };
  for (const Case& c : cases) {
    const RouteResolution r = router.resolve(c.from);
    if (c.end) {
      EXPECT_FALSE(r.failed()) << c.from.toStdString() << ": " << r.error.value_or("").toStdString();
      EXPECT_EQ(r.state.fullLocation, *c.end);
    } else {
      EXPECT_TRUE(r.failed()) << c.from.toStdString();
    }
  }
  // The two failures have separate messages: /loop-a is back at its start after two redirects, so
  // it is reported as a loop before the limit of three is passed.
  EXPECT_TRUE(router.resolve("/loop-a").error->contains("loop"));
  EXPECT_TRUE(router.resolve("/r0").error->contains("too many"));
}

TEST(RouterShell, BranchStacksOutliveTabSwitches) {
  ShellSetup s;
  s.signedIn = true;
  ShellFixture f(s);
  f.goTo("/Profile/settings");
  NavigationShell* shell = f.router().shell();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->currentIndex(), 2);
  // The shell holds a stack indexed by branch, and a built branch holds its own stack of pages;
  // index 2 is /Profile, the third branch of the table.
  auto* stacks = qobject_cast<QStackedWidget*>(shell->branchStacks());
  auto* profileStack = qobject_cast<QStackedWidget*>(stacks->widget(2));
  ASSERT_NE(profileStack, nullptr);
  // Kept to compare by address later: coming back must show this same widget, not a new one with
  // the same name.
  QWidget* settingsPage = profileStack->currentWidget();
  EXPECT_EQ(settingsPage->objectName(), "page:DesktopProfileSettings");
  EXPECT_EQ(profileStack->count(), 2);  // /Profile under /Profile/settings

  switchTab(0, *shell);
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/Home");
  EXPECT_EQ(stacks->currentIndex(), 0);
  // Branches never shown are not built.
  EXPECT_EQ(stacks->findChild<QStackedWidget*>("shell.branch_1"), nullptr);

  // The tab returns to the branch's last location, not to its root /Profile.
  switchTab(2, *shell);
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/Profile/settings");
  EXPECT_EQ(profileStack->currentWidget(), settingsPage);
  // The current index does nothing.
  switchTab(2, *shell);
  EXPECT_EQ(profileStack->currentWidget(), settingsPage);
}

TEST(RouterShell, AKeptBranchIsGuardedAgainAfterSignOut) {
  ShellSetup s;
  s.signedIn = true;
  ShellFixture f(s);
  // Visiting the branch first leaves /DeviceManagement kept in it. Signing out on Home, a public
  // page, does not lead to sign-up, so the tab switch itself has to run the guard.
  f.goTo("/DeviceManagement");
  f.goTo("/Home");
  f.auth().set(false);
  ShellFixture::settle();
  switchTab(1, *f.router().shell());
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/SignUp");
}

// A session change rebuilds the shown branch page once the change has been
// told to every listener and the events waiting by then have run, and once
// for all the changes of one turn; the page then shown is the one for the
// new state.
TEST(RouterShell, ASessionChangeRebuildsTheShownPageAfterItsNotification) {
  struct Case {
    const char* name;
    QString start;
    std::vector<bool> changes;  // sign-in states set in one turn
    QString shown;              // location afterwards
    int homeBuilds;             // Home pages built after the changes
    QString homeName;           // the shown Home page's name, when Home shows
  };
  const Case cases[] = {
      {"sign-out on Home", "/Home", {false}, "/Home", 1, "home signed out"},
      {"out, in, out in one turn", "/Home", {false, true, false}, "/Home", 1, "home signed out"},
      {"out and in again in one turn", "/Home", {false, true}, "/Home", 1, "home signed in"},
      // A guarded page leaves at once; the branches are emptied, not built.
      {"sign-out on a guarded page", "/DeviceManagement", {false}, "/SignUp", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared, since the registered builder holds its own copy of the pointer while the test reads
    // the same counter.
    auto homeBuilds = std::make_shared<int>(0);
    ShellSetup s;
    s.signedIn = true;
    s.registerPages = [homeBuilds](RoutePageRegistry& r, ProviderContainer&) {
      registerPage<HomeRoute>(r, [homeBuilds](const HomeRoute&, const PageContext& context) {
        ++*homeBuilds;
        const auto auth = context.container.read(authNotifierProvider);
        auto* w = new QWidget();
        // The name records the sign-in state read while building, so a page built too early in a
        // run of changes would carry the wrong one.
        w->setObjectName(auth.hasValue() && auth.valueOrNull()->isAuthenticated ? "home signed in"
                                                                                : "home signed out");
        return w;
      });
    };
    ShellFixture f(s);
    // Home is built before the baseline is taken, even in the case that starts elsewhere, so the
    // difference counts only what comes after the changes.
    f.goTo("/Home");
    ASSERT_EQ(f.goTo(c.start), c.start);
    const int before = *homeBuilds;
    // No settle between the changes: they belong to one turn of the event loop, so out, in, out
    // must add up to a single build.
    for (bool signedIn : c.changes) f.auth().set(signedIn);
    EXPECT_EQ(*homeBuilds, before) << "built inside the notification";
    // Input and painting that wait meanwhile go first.
    int builtWhenTheNextEventRan = -1;
    // Posted after the changes and before the loop runs, this call stands in for waiting input. It
    // must still see the old count, which shows that the rebuild let it go first.
    QMetaObject::invokeMethod(
        qApp, [&] { builtWhenTheNextEventRan = *homeBuilds; }, Qt::QueuedConnection);
    ShellFixture::settle();
    EXPECT_EQ(builtWhenTheNextEventRan, before) << "built ahead of the events waiting";
    EXPECT_EQ(*homeBuilds - before, c.homeBuilds);
    EXPECT_EQ(f.router().currentLocation(), c.shown);
    if (!c.homeName.isEmpty()) {
      ASSERT_NE(f.router().topRouteWidget(), nullptr);
      EXPECT_EQ(f.router().topRouteWidget()->objectName(), c.homeName);
    }
  }
}

TEST(RouterPages, ARegistrationReplacesThePlaceholderAndADuplicateFails) {
  ShellSetup s;
  s.signedIn = true;
  s.registerPages = [](RoutePageRegistry& r, ProviderContainer&) {
    registerPage<ChatDetailRoute>(r, [](const ChatDetailRoute& route, const PageContext&) {
      auto* w = new QWidget();
      w->setObjectName(QString("ticket %1").arg(route.ticketId));
      return w;
    });
  };
  ShellFixture f(s);
  // Below 960 the location keeps its own page over the shell; wider, it would redirect to
  // /Profile/support/42 and another route's page would show.
  f.width = 800;
  f.goTo("/ChatDetail/42");
  auto* pages = f.router().existingView()->findChild<QStackedWidget*>("router_view.pages");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->currentWidget()->objectName(), "ticket 42");
  f.goTo("/InviteRecord");
  // No page was registered for this route, so the placeholder with its "page:" name appears.
  EXPECT_EQ(pages->currentWidget()->objectName(), "page:InviteRecord");

  RoutePageRegistry registry;
  registerPage<HomeRoute>(registry, [](const HomeRoute&, const PageContext&) { return new QWidget(); });
  EXPECT_THROW(
      registerPage<HomeRoute>(registry, [](const HomeRoute&, const PageContext&) { return new QWidget(); }),
      DuplicatePageRegistration);
}

TEST(RouterPages, PushCompletesWithThePoppedValueAndSheetsOpenOnTheOverlay) {
  ShellSetup s;
  s.signedIn = true;
  ShellFixture f(s);
  f.width = 800;
  f.goTo("/Home");
  // The two levels tell different things: no optional value means the push is still waiting, while
  // a set one holding an invalid QVariant means the page closed without a result.
  std::optional<QVariant> result;
  // The lambda captures nothing and takes pointers as parameters, because parameters are copied
  // into the coroutine's frame. Captures would live in the temporary lambda, which is gone by the
  // time co_await resumes.
  auto pushed = [](Router* r, std::optional<QVariant>* out) -> QCoro::Task<> {
    *out = co_await InviteRecordRoute{}.push(*r);
  }(&f.router(), &result);
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/InviteRecord");
  EXPECT_EQ(f.router().rootPageNames(), (QStringList{"$shell", "InviteRecord"}));
  EXPECT_TRUE(f.router().pop(QVariant(7)));
  ShellFixture::settle();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->toInt(), 7);
  EXPECT_EQ(f.router().currentLocation(), "/Home");

  // A dismissible sheet opens on the root navigator's overlay host; closing
  // it without a value gives none.
  std::optional<QVariant> sheetResult;
  auto sheet = [](Router* r, std::optional<QVariant>* out) -> QCoro::Task<> {
    *out = co_await PrivilegeDetailsBottomSheetRoute{}.push(*r);
  }(&f.router(), &sheetResult);
  ShellFixture::settle();
  OverlayHost* host = OverlayHost::of(f.router().existingView());
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->topRoute(), nullptr);
  EXPECT_EQ(host->topRoute()->objectName(), "route.PrivilegeDetailsBottomSheet");
  EXPECT_TRUE(host->popRoute());
  ShellFixture::settle();
  ASSERT_TRUE(sheetResult.has_value());
  EXPECT_FALSE(sheetResult->isValid());
  EXPECT_EQ(f.router().rootPageNames(), QStringList{"$shell"});
}

TEST(RouterPages, PageKindsFollowTheWidthWhereTheTableSaysSo) {
  ShellSetup s;
  s.signedIn = true;
  ShellFixture f(s);
  struct Case {
    QString location;
    int width;
    PageKind kind;
    bool dismissible;
  };
  // The last segment of /UpdateBottomSheet is the forced flag: true takes dismissal away, false
  // allows it. /CreateTicket is not dismissible in either shape.
  const Case cases[] = {
      {"/TermsOfService", 1280, PageKind::dialog, true},
      {"/TermsOfService", 800, PageKind::sheet, true},
      {"/CreateTicket", 1280, PageKind::dialog, false},
      {"/CreateTicket", 800, PageKind::page, false},
      {"/UpdateBottomSheet/2.0.0/true", 800, PageKind::sheet, false},
      {"/UpdateBottomSheet/2.0.0/false", 800, PageKind::sheet, true},
      {"/LuckyWheel", 800, PageKind::fullScreenPage, false},
  };
  for (const Case& c : cases) {
    const RouterState st = f.router().resolve(c.location).state;
    ASSERT_TRUE(st.matched()) << c.location.toStdString();
    const PageOptions o = st.matches.back()->optionsFor(RouteContext{c.width}, st);
    EXPECT_EQ(o.kind, c.kind) << c.location.toStdString();
    EXPECT_EQ(o.dismissible, c.dismissible) << c.location.toStdString();
  }
}

// The backdrop's label is the one a screen reader announces: it follows the
// interface language, also after a change while the router lives on.
TEST(RouterPages, TheCreateTicketBackdropIsNamedInTheInterfaceLanguage) {
  ShellSetup s;
  s.signedIn = true;
  ShellFixture f(s);
  Router* const router = &f.router();
  struct Case {
    AppLocale locale;
    QString label;
  };
  const Case cases[] = {
      {AppLocale::ru, QStringLiteral("Закрыть")},
      {AppLocale::zhHans, QStringLiteral("关闭")},
      {AppLocale::zhHant, QStringLiteral("關閉")},
      {AppLocale::en, QStringLiteral("Dismiss")},
  };
  for (const Case& c : cases) {
    runTask(f.container->read(localePreferencesProvider.notifier())->setLocale(c.locale));
    ShellFixture::settle();
    // Same address, same router: the language change must not replace it, so the label has to
    // follow the language at the time optionsFor is called.
    ASSERT_EQ(&f.router(), router);
    const RouterState st = router->resolve("/CreateTicket").state;
    ASSERT_TRUE(st.matched());
    EXPECT_EQ(st.matches.back()->optionsFor(RouteContext{1280}, st).barrierLabel, c.label)
        << name(c.locale).toStdString();
    EXPECT_EQ(st.matches.back()->optionsFor(RouteContext{800}, st).barrierLabel, std::nullopt)
        << "a page has no backdrop";
  }
}

}  // namespace
}  // namespace zorva
