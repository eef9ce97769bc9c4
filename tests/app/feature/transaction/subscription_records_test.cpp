/*
 * Covers how orders are presented: first the plain functions that turn an order into category,
 * title, upgrade note and dollar text, then the list and detail pages as live widgets over a fake
 * backend. A page test sets the backend's orders, opens the page in a host widget that carries the
 * provider container, and turns the event loop until bodyCase names the wanted state. Only then
 * does it look up rows and labels, by object name. Expected texts are English; two tests also
 * switch the language and save a picture of each.
 */
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "../membership/support/membership_test.h"
#include "component/button/qelt_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/localization/translations_provider.h"
#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "core/util/utils.h"
#include "feature/transaction/presentation/subscription_record_page.h"
#include "feature/transaction/presentation/subscription_records_page.h"
#include "feature/transaction/presentation/transaction_controller.h"
#include "feature/transaction/presentation/transaction_display.h"
#include "feature/transaction/presentation/transaction_list_item.h"
#include "feature/transaction/presentation/transaction_pagination_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/ui/provider_scope.h"

namespace zorva::test {
namespace {

using nlohmann::json;

// Pictures go to a png folder beside the directory of the test binary. mkpath creates what is
// missing and accepts a folder that exists. The tests only check that saving worked, not what the
// picture shows.
QString orderPngPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/transaction";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// Sets just what category and title depend on; the upgrade note test adds price and links itself.
TransactionModel orderOf(MembershipTypeName type, bool subscription) {
  TransactionModel t;
  t.membershipTypeName = type;
  t.subscription = subscription;
  return t;
}

TEST(TransactionDisplay, CategoryAndPurchaseTypeOfEveryKind) {
  const auto en = buildTranslations(AppLocale::en);
  // The title joins category and purchase type with a bar, and is the purchase type alone when the
  // category is empty, so no bar is left dangling.
  const struct {
    MembershipTypeName type;
    bool subscription;
    const char* category;
    const char* purchaseType;
    const char* title;
  } cases[] = {
      {MembershipTypeName::proM1, false, "Pro (1 month)", "One-time purchase", "Pro (1 month) | One-time purchase"},
      {MembershipTypeName::proM3, false, "Pro (3 months)", "One-time purchase", "Pro (3 months) | One-time purchase"},
      {MembershipTypeName::proY1, true, "Pro (1 year)", "Subscription (auto-renewal)",
       "Pro (1 year) | Subscription (auto-renewal)"},
      {MembershipTypeName::proY2, true, "Pro (2 years)", "Subscription (auto-renewal)",
       "Pro (2 years) | Subscription (auto-renewal)"},
      {MembershipTypeName::premiumM1, false, "Premium (1 month)", "One-time purchase",
       "Premium (1 month) | One-time purchase"},
      {MembershipTypeName::premiumM3, true, "Premium (3 months)", "Subscription (auto-renewal)",
       "Premium (3 months) | Subscription (auto-renewal)"},
      {MembershipTypeName::premiumY1, true, "Premium (1 year)", "Subscription (auto-renewal)",
       "Premium (1 year) | Subscription (auto-renewal)"},
      {MembershipTypeName::premiumY2, false, "Premium (2 years)", "One-time purchase",
       "Premium (2 years) | One-time purchase"},
      // Outside the paid plans: no category, one-time whatever the flag says.
      {MembershipTypeName::giftY1, true, "", "One-time purchase", "One-time purchase"},
      {MembershipTypeName::signupD3, true, "", "One-time purchase", "One-time purchase"},
      {MembershipTypeName::otherPremiumY2, false, "", "One-time purchase", "One-time purchase"},
  };
  for (const auto& c : cases) {
    const auto t = orderOf(c.type, c.subscription);
    const auto [category, type] = categoryDisplay(t, *en);
    EXPECT_EQ(category, c.category) << wireName(c.type).toStdString();
    EXPECT_EQ(type, c.purchaseType) << wireName(c.type).toStdString();
    EXPECT_EQ(transactionTitle(t, *en), c.title) << wireName(c.type).toStdString();
  }
}

TEST(TransactionDisplay, UpgradeNoteByLinkAndPlan) {
  const auto en = buildTranslations(AppLocale::en);
  const QString credited = "Upgraded. Unused days have been credited to your new order.";
  const QString prefix = "Includes credit for unused days from your previous membership. ";
  const struct {
    MembershipTypeName type;
    std::int64_t priceCents;
    // Whether the order replaced an earlier one, and whether a later one replaced it.
    bool from, to;
    // No note is due without links, and none when both are set, as for an order in the middle of a
    // chain of upgrades.
    std::optional<QString> note;
  } cases[] = {
      {MembershipTypeName::proM3, 2997, false, false, std::nullopt},
      {MembershipTypeName::proM3, 2997, true, true, std::nullopt},
      {MembershipTypeName::proM3, 2997, false, true, credited},
      {MembershipTypeName::proM3, 2997, true, false, prefix + "Pro (3 months) membership is $29.97 / 3 months."},
      {MembershipTypeName::proM1, 999, true, false, prefix + "Pro (1 month) membership is $9.99 / 1 month."},
      {MembershipTypeName::premiumY1, 5988, true, false, prefix + "Premium (1 year) membership is $59.88 / 1 year."},
      {MembershipTypeName::premiumY2, 11976, true, false,
       prefix + "Premium (2 years) membership is $119.76 / 2 years."},
      // Not a paid plan: the yearly note, no plan word, n = 1.
      {MembershipTypeName::giftY1, 5, true, false, prefix + " (1 year) membership is $0.05 / 1 year."},
  };
  for (const auto& c : cases) {
    auto t = orderOf(c.type, false);
    // The note quotes the plan's list price, not the amount paid: 2997 cents for proM3 reads as
    // $29.97 / 3 months.
    t.membershipTypePriceCents = c.priceCents;
    // The ids 7 and 9 don't show in any note; what counts is which of the links is set.
    if (c.from) t.upgradedFromTransactionId = 7;
    if (c.to) t.upgradedToTransactionId = 9;
    EXPECT_EQ(upgradeFromToHint(t, *en), c.note) << wireName(c.type).toStdString() << c.from << c.to;
  }
}

TEST(TransactionDisplay, CentsReadAsDollarsWithTwoDigits) {
  // Cents are padded to two digits, so 5 reads $0.05, and thousands get no separator: 123456 reads
  // $1234.56.
  const std::pair<qint64, const char*> cases[] = {{5, "$0.05"}, {1000, "$10.00"}, {999, "$9.99"}, {0, "$0.00"},
                                                  {123456, "$1234.56"}};
  for (const auto& [cents, text] : cases) EXPECT_EQ(toDollarDisplay(cents), text) << cents;
}

class SubscriptionRecordsTest : public MembershipTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    // Without animations the pages reach their final look at once, which the state checks and
    // pictures rely on. The theme host is a process-wide singleton, so TearDown has to switch them
    // on again.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    MembershipTest::SetUp();
    // Held for the whole test, so that the pages and the test work with the same router.
    keptRouter = keep(routerProvider);
    router = container->read(routerProvider);
    // Starts from a known place, so a later change of location can be put down to the page under
    // test.
    router->go("/Home");
    test::settle();
  }
  void TearDown() override {
    // The page is a child of the host and goes with it. This must happen before the base class
    // tears down the container, which the page holds by reference. A test that opened no page
    // deletes a null pointer, which does nothing.
    delete host;
    host = nullptr;
    // The locale is process-wide as well; a test that ended in Chinese would otherwise change the
    // texts that later tests expect.
    LocaleSettings::instance().setLocale(AppLocale::en);
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MembershipTest::TearDown();
  }
  void setLocale(AppLocale locale) {
    // The theme is chosen per locale and is not derived from the preference here, so both have to
    // be set.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
  }
  // Builds a page of type W with the container, any further arguments and the host as parent, and
  // shows it. The host owns the page, so callers must not delete it. A second call in one test
  // would overwrite the only pointer to the first host.
  template <class W, class... A>
  W* open(QSize size, A&&... args) {
    host = new QWidget();
    host->resize(size);
    // Comes before the page is built, so that widgets created under the host can already find the
    // container.
    setProviderScope(host, container.get());
    auto* w = new W(*container, std::forward<A>(args)..., host);
    w->resize(size);
    host->show();
    return w;
  }
  // The rows in their order (the widgets carry no meta-object of their own).
  static std::vector<TransactionListItem*> rowsOf(QWidget* page) {
    // The widgets are cast by name alone, so the prefix has to match rows and nothing else. Its
    // closing dot keeps out the row_title and row_amount labels inside each row.
    std::vector<TransactionListItem*> rows;
    for (auto* w : page->findChildren<QWidget*>())
      if (w->objectName().startsWith("subscription_records.row.")) rows.push_back(static_cast<TransactionListItem*>(w));
    return rows;
  }
  std::vector<std::int64_t> shownRowIds(QWidget* page) {
    std::vector<std::int64_t> ids;
    // The id is the last piece of the object name: "subscription_records.row.3" gives 3.
    for (auto* row : rowsOf(page)) ids.push_back(row->objectName().section('.', -1).toLongLong());
    return ids;
  }
  QString valueOf(QWidget* page, const char* key) {
    // Value labels are named after their field with ".value" added. A missing one yields a
    // readable marker, so the comparison fails with a message instead of following a null pointer.
    auto* l = page->findChild<QLabel*>(QString(key) + ".value");
    return l ? l->text() : QString("<none>");
  }

  Subscription keptRouter;
  std::shared_ptr<Router> router;
  QWidget* host = nullptr;
};

TEST_F(SubscriptionRecordsTest, TheListShowsTheLastOrderFirstAndEveryRowAsSuccessful) {
  // Each order probes one thing: 3 is a premium subscription, 2 was refunded, and 1 cost only 5
  // cents while its plan price is 5988. They are served newest first.
  json orders = json::array();
  for (int id : {3, 2, 1}) {
    json o = {{"id", id}, {"userId", 42}, {"membershipTypeName", id == 3 ? "PREMIUM_Y1" : "PRO_M3"},
              {"membershipTypePriceCents", 5988}, {"priceCents", id == 1 ? 5 : 5988}, {"currency", "USD"},
              {"paymentStatus", id == 2 ? "REFUNDED" : "PAID"}, {"paymentProvider", "STRIPE"},
              {"subscription", id == 3}, {"isFirstPayment", id == 1}, {"refundedAmountCents", 0},
              {"createdAt", "2024-05-0" + std::to_string(id) + "T08:00:00Z"},
              {"updatedAt", "2024-05-01T08:00:00Z"}};
    orders.push_back(o);
  }
  setMembership({{"transactions", orders}});
  auto* page = open<SubscriptionRecordsPage>(QSize(1280, 800));
  ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "list"; })) << page->bodyCase().toStdString();
  // The controller holds 1, 2, 3.
  EXPECT_EQ(shownRowIds(page), (std::vector<std::int64_t>{3, 2, 1}));
  auto* top = static_cast<TransactionListItem*>(page->findChild<QWidget*>("subscription_records.row.3"));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->findChild<QLabel*>("subscription_records.row_title")->text(),
            "Premium (1 year) | Subscription (auto-renewal)");
  auto* refunded = static_cast<TransactionListItem*>(page->findChild<QWidget*>("subscription_records.row.2"));
  EXPECT_EQ(refunded->findChild<QLabel*>("subscription_records.row_title")->text(), "Pro (3 months) | One-time purchase");
  EXPECT_EQ(page->findChild<QWidget*>("subscription_records.row.1")
                ->findChild<QLabel*>("subscription_records.row_amount")
                ->text(),
            "$0.05");
  // The refunded order's badge reads like every other.
  for (auto* row : rowsOf(page)) {
    bool badge = false;
    // Any widget inside the row may carry the badge's accessible name, so the loop gathers the
    // matches with an or.
    for (auto* w : row->findChildren<QWidget*>()) badge |= w->accessibleName() == "Transaction successful";
    EXPECT_TRUE(badge) << row->objectName().toStdString();
  }
  for (auto locale : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale.first);
    ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "list"; }));
    // Gives layout and painting some turns of the event loop before the picture is taken.
    QTest::qWait(80);
    ASSERT_TRUE(page->grab().save(orderPngPath(QString("order_list_1280x800_%1").arg(locale.second))));
  }
  setLocale(AppLocale::en);
  // A tap opens the order's detail (the rows were built again for the locale).
  ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "list"; }));
  // The pointer from before the language change refers to a row that no longer exists, so it has
  // to be looked up again.
  refunded = static_cast<TransactionListItem*>(page->findChild<QWidget*>("subscription_records.row.2"));
  ASSERT_TRUE(refunded);
  refunded->row()->tap();
  ASSERT_TRUE(pumpUntil([&] { return router->currentLocation() == "/SubscriptionRecord/2"; }))
      << router->currentLocation().toStdString();
}

TEST_F(SubscriptionRecordsTest, NoOrdersShowTheEmptyStateLeadingToTheMembershipCentre) {
  setMembership({{"transactions", json::array()}});
  auto* page = open<SubscriptionRecordsPage>(QSize(420, 860));
  ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "empty"; })) << page->bodyCase().toStdString();
  auto* empty = static_cast<QeltEmptyState*>(page->findChild<QWidget*>("subscription_records.empty"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->params().title, "No orders");
  EXPECT_EQ(empty->params().buttonText, "Get now");
  // Calls the button's handler directly, so the test depends neither on the button's position nor
  // on a mouse event.
  empty->params().onPressed();
  // At this narrow width the centre stays at its own path.
  ASSERT_TRUE(pumpUntil([&] { return router->currentLocation() == "/MembershipCenter"; }))
      << router->currentLocation().toStdString();
}

TEST_F(SubscriptionRecordsTest, LoadMoreWaitsForTheFirstRows) {
  // With 60 orders and 50 to a page a second page does exist, so an early loadMore would have
  // something to ask for.
  setMembership({{"seedTransactions", 60}});
  // Before the loop turns the controller has delivered nothing.
  auto* page = open<SubscriptionRecordsPage>(QSize(420, 860));
  ASSERT_EQ(page->bodyCase(), "skeleton");
  // hasMore is true from the start, so it can't be what holds the early call back; the missing
  // first rows must do that.
  ASSERT_TRUE(container->read(transactionPaginationControllerProvider).hasMore);
  page->loadMore();
  ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "list"; }, 5000));
  // Lets a stray second request reach the backend before the requests are counted.
  test::settle();
  EXPECT_EQ(queriesOf("GET", "/api/v1/private/transactions"), (std::vector<std::string>{"page=1&size=50"}));
}

TEST_F(SubscriptionRecordsTest, TheDetailShowsTheOrderAndItsUpgradeNote) {
  // The paid price differs from the plan price so that they can't be confused: the total must read
  // $90.00 from 9000, the note $119.76 from 11976. The order is refunded, yet the status still
  // reads as a successful payment.
  json order = {{"id", 77}, {"userId", 42}, {"membershipTypeName", "PREMIUM_Y2"},
                {"membershipTypePriceCents", 11976}, {"priceCents", 9000}, {"currency", "USD"},
                {"paymentStatus", "REFUNDED"}, {"paymentProvider", "STRIPE"}, {"subscription", false},
                {"isFirstPayment", false}, {"refundedAmountCents", 9000}, {"upgradedFromTransactionId", 70},
                {"createdAt", "2024-06-02T09:30:00Z"}, {"updatedAt", "2024-06-02T09:30:00Z"}};
  setMembership({{"transactions", json::array({order})}});
  auto* page = open<SubscriptionRecordPage>(QSize(1280, 800), std::int64_t{77});
  // Checked before the event loop has turned, when no answer can have arrived.
  EXPECT_EQ(page->bodyCase(), "skeleton");
  ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "detail"; })) << page->bodyCase().toStdString();
  EXPECT_EQ(valueOf(page, "subscription_record.category"), "Premium (2 years)");
  EXPECT_EQ(valueOf(page, "subscription_record.purchase_type"), "One-time purchase");
  EXPECT_EQ(valueOf(page, "subscription_record.total"), "$90.00");
  EXPECT_EQ(valueOf(page, "subscription_record.order_id"), "77");
  EXPECT_EQ(valueOf(page, "subscription_record.payment_method"), "Stripe");
  EXPECT_EQ(page->findChild<QWidget*>("subscription_record.status")->accessibleName(), "Payment successful");
  auto* note = page->findChild<QLabel*>("subscription_record.upgrade_note");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text(), "Includes credit for unused days from your previous membership. Premium (2 years) "
                          "membership is $119.76 / 2 years.");
  for (auto locale : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale.first);
    // A new language builds the page again, which looks the order up again.
    ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "detail"; }));
    QTest::qWait(80);
    ASSERT_TRUE(page->grab().save(orderPngPath(QString("order_detail_1280x800_%1").arg(locale.second))));
  }
}

TEST_F(SubscriptionRecordsTest, AnUnknownOrderShowsTheTitledEmptyPage) {
  setMembership({{"transactions", json::array()}});
  // The id 404 in the path and the status 404 are unrelated; the second is what makes the page
  // fail.
  backend.script("GET", "/api/v1/private/transactions/404", 404, {{"message", "not found"}});
  auto* page = open<SubscriptionRecordPage>(QSize(420, 860), std::int64_t{404});
  ASSERT_TRUE(pumpUntil([&] { return page->bodyCase() == "failed"; })) << page->bodyCase().toStdString();
  // The failed page still has its scroll view, whose accessible name carries the title, but none
  // of the order's value labels.
  ASSERT_TRUE(page->snap());
  EXPECT_EQ(page->snap()->accessibleName(), "Order details");
  EXPECT_FALSE(page->findChild<QLabel*>("subscription_record.category.value"));
}

}  // namespace
}  // namespace zorva::test
