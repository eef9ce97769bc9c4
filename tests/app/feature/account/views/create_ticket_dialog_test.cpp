// The create-ticket dialog as the router shows it over the desktop shell: a
// submit that runs while the window is resized across the desktop width and
// the scale steps ends as without the resize, and the fields keep clear of
// the dialog's overlay scroll bar.
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include "account_views_test.h"
#include "feature/ticket/presentation/view/create_ticket_page.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

class CreateTicketDialogTest : public AccountViewsTest {
 protected:
  CreateTicketPage* openDialog() {
    signInWith(userJson(), json::array({deviceJson(1)}));
    mount(QSize(1280, 800));
    router().go("/Profile/support");
    settle();
    opened = std::make_shared<QCoro::Task<QVariant>>(router().push("/CreateTicket"));
    if (!waitFor([&] { return findShown<CreateTicketPage>(app.get()) != nullptr; })) return nullptr;
    return findShown<CreateTicketPage>(app.get());
  }
  std::shared_ptr<void> opened;
};

TEST_F(CreateTicketDialogTest, ASubmitEndsThroughResizesAcrossTheDesktopWidthAndTheScaleSteps) {
  QPointer<CreateTicketPage> form = openDialog();
  ASSERT_TRUE(form) << shownNames();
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

// The dialog's scroll bar is drawn over its content: the fields keep clear
// of it, so it never covers the category or the diagnostic option.
TEST_F(CreateTicketDialogTest, TheScrollBarHasAStripOfItsOwn) {
  CreateTicketPage* form = openDialog();
  ASSERT_NE(form, nullptr) << shownNames();
  settle(100);
  QScrollArea* scroll = nullptr;
  for (auto* area : form->findChildren<QScrollArea*>())
    if (area->widget() && area->widget()->objectName() == "create_ticket_form") scroll = area;
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the form is taller than its band";
  const QRect barRect(bar->mapTo(form, QPoint()), bar->size());
  for (const char* name :
       {"desktop_create_ticket_type", "create_ticket_diagnostic", "desktop_create_ticket_description"}) {
    auto* w = form->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    const QRect r(w->mapTo(form, QPoint()), w->size());
    EXPECT_LE(r.right(), barRect.left() - 1) << name;
  }
}

}  // namespace
}  // namespace zorva::test
