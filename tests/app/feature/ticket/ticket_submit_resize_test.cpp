// A ticket submitted from the desktop dialog while the window is resized
// across the desktop width and the scale steps: one ticket, the success
// toast, and the dialog gone, as without the resize.
#include <QPlainTextEdit>
#include <QPointer>

#include "../account/views/account_views_test.h"
#include "feature/ticket/presentation/view/create_ticket_page.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

class TicketSubmitResizeTest : public AccountViewsTest {};

TEST_F(TicketSubmitResizeTest, ASubmitEndsThroughResizesAcrossTheDesktopWidthAndTheScaleSteps) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  router().go("/Profile/support");
  settle();
  std::shared_ptr<void> opened = std::make_shared<QCoro::Task<QVariant>>(router().push("/CreateTicket"));
  ASSERT_TRUE(waitFor([&] { return findShown<CreateTicketPage>(app.get()) != nullptr; })) << shownNames();
  QPointer<CreateTicketPage> form = findShown<CreateTicketPage>(app.get());
  ASSERT_TRUE(form->isDesktopDialog());
  form->chooseType("Connection issues");
  form->description()->setPlainText("drops every hour");
  const std::string route = "/api/v1/private/tickets";
  backend.hold(route);
  click(findShown<QWidget>(form.data(), "desktop_create_ticket_submit"));
  ASSERT_TRUE(form->isSubmitting());
  for (const QSize s : {QSize(900, 800), QSize(500, 500), QSize(1280, 1100)}) {
    app->resize(s);
    settle();
  }
  ASSERT_TRUE(waitFor([&] { return countRequests("POST", route) == 1; }));
  backend.hold(route, false);
  ASSERT_TRUE(waitFor([&] { return toastShown("Submitted successfully"); })) << shownNames();
  EXPECT_EQ(countRequests("POST", route), 1);
  ASSERT_TRUE(waitFor([&] { return !location().startsWith("/CreateTicket"); })) << location().toStdString();
  EXPECT_EQ(findShown<CreateTicketPage>(app.get()), nullptr);
}

}  // namespace
}  // namespace zorva::test
