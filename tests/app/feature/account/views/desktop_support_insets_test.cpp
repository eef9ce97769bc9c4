// The desktop support list and a ticket's chat are neighbours in the
// profile's support pages: their breadcrumbs and titles start at one x.
#include "../../ticket/ticket_test.h"
#include "account_views_test.h"

namespace zorva::test {
namespace {

class DesktopSupportInsetsTest : public AccountViewsTest {};

TEST_F(DesktopSupportInsetsTest, TheSupportListAndTheChatStartAtOneInset) {
  signInWith(userJson(), nlohmann::json::array({deviceJson(1)}));
  backend.postControl("/__control/tickets",
                      {{"tickets", nlohmann::json::array({ticketJson(7, {ticketMessageJson(10, "USER")})})}});
  struct Page {
    QString location, breadcrumb, title, picture;
  };
  const Page pages[] = {
      {"/Profile/support", "desktop_ticket_support_breadcrumb", "desktop_ticket_support_title",
       "desktop_support_list"},
      {"/Profile/support/7", "desktop_ticket_chat_breadcrumb", "desktop_ticket_chat_title",
       "desktop_support_chat"},
  };
  for (const AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
      SCOPED_TRACE(size.width());
      setLocale(locale);
      mount(size);
      std::vector<int> crumbs, titles;
      for (const Page& p : pages) {
        SCOPED_TRACE(p.location.toStdString());
        router().go(p.location);
        // The page builds its body again as the list arrives: measure what shows then.
        QWidget* crumb = nullptr;
        QWidget* title = nullptr;
        ASSERT_TRUE(waitFor([&] {
          settle();
          crumb = findShown<QWidget>(app.get(), p.breadcrumb);
          title = findShown<QWidget>(app.get(), p.title);
          return crumb && title;
        })) << shownNames();
        crumbs.push_back(crumb->mapTo(app.get(), QPoint()).x());
        titles.push_back(title->mapTo(app.get(), QPoint()).x());
        grab(QString("%1_%2x%3").arg(p.picture).arg(size.width()).arg(size.height()), locale);
      }
      EXPECT_EQ(crumbs[0], crumbs[1]);
      EXPECT_EQ(titles[0], titles[1]);
    }
  }
}

}  // namespace
}  // namespace zorva::test
