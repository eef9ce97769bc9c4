/*
 * Checks the FAQ from markdown text to the widgets that show it. The parser is tested on plain
 * strings without a fixture, while the page tests place one page at a time in a host widget bound
 * to the test's provider container. Page actions end in counters and a list on the fixture, so a
 * tap is judged by what it recorded. A page test sets the locale first, opens the page, pumps
 * until the page reports its case, and then looks widgets up by object name. A derived fixture
 * holds the FAQ behind a gate so that the loading state lasts long enough to be inspected.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "component/row/qelt_list_item_warp.h"
#include "core/localization/locale_preferences.h"
#include "core/theme/app_theme.h"
#include "feature/ticket/presentation/faq/common_issue_detail_page.h"
#include "feature/ticket/presentation/faq/desktop_faq_detail_page.h"
#include "feature/ticket/presentation/faq/expandable_panel.h"
#include "feature/ticket/presentation/faq/faq_answer_view.h"
#include "feature/ticket/presentation/faq/faq_parser.h"
#include "feature/ticket/presentation/faq/faq_provider.h"
#include "feature/ticket/presentation/faq/helper_center_page.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/async/completer.h"
#include "platform/ui/provider_scope.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// Compares the whole parsed tree with the expected one, row by row. Id and title follow separate
// rules: "## 2. Account" gives 2 and "Account", "## 1.Account" still gives 1 but keeps its number
// in the title, and "## 1 Misc" loses the number from the title yet has id 0.
TEST(FaqParserTest, HeadingsNumbersAndAnswerLines) {
  struct Issue {
    const char* title;
    const char* content;
  };
  struct Category {
    int id;
    const char* title;
    std::vector<Issue> issues;
  };
  struct Case {
    const char* name;
    const char* text;
    std::vector<Category> expected;
  };
  // Row names are printed on failure, so each one states the rule its text exercises. An empty
  // expected list means the parser returns no category at all.
  const Case cases[] = {
      {"numbered category and question",
       "## 2. Account\n### 2.1 How do I sign in?\nline one\nline two\n",
       {{2, "Account", {{"How do I sign in?", "line one\nline two"}}}}},
      {"no number: id 0, several alike", "## Account\n## Billing\n",
       {{0, "Account", {}}, {0, "Billing", {}}}},
      {"number without a blank stays in the title", "## 1.Account\n", {{1, "1.Account", {}}}},
      {"titles and text before the first question are dropped",
       "# FAQ\n## 3. Connection\nintro text\n### Drops?\n# stray title\nanswer\n",
       {{3, "Connection", {{"Drops?", "answer"}}}}},
      {"answers are trimmed at the ends, inner blank lines stay",
       "## 1 Misc\n### Q\n\n\nfirst\n\nsecond\n\n",
       {{0, "Misc", {{"Q", "first\n\nsecond"}}}}},
      {"deeper headings are answer text", "## 4. X\n### Q\n#### detail\n",
       {{4, "X", {{"Q", "#### detail"}}}}},
      {"a question before any category joins the first one", "### Early\nbody\n## 5. Later\n",
       {{5, "Later", {{"Early", "body"}}}}},
      {"a question with no category ever is dropped", "### Lonely\nbody\n", {}},
      {"CR LF: headings trimmed, answers keep the CR", "## 6. Win\r\n### Q\r\nline\r\nmore\r\n",
       {{6, "Win", {{"Q", "line\r\nmore"}}}}},
      {"a text id is 0", "## A. Alpha\n", {{0, "A. Alpha", {}}}},
  };
  // The size assertions guard the indexing below them: without them a longer result would read
  // past the end of the expected vectors. A failed one ends the test, so the later rows do not
  // run.
  for (const auto& c : cases) {
    const auto parsed = FaqParser::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(parsed.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      EXPECT_EQ(parsed[i].id, c.expected[i].id) << c.name;
      EXPECT_EQ(parsed[i].title, QString::fromUtf8(c.expected[i].title)) << c.name;
      ASSERT_EQ(parsed[i].issues.size(), c.expected[i].issues.size()) << c.name;
      for (std::size_t j = 0; j < parsed[i].issues.size(); ++j) {
        EXPECT_EQ(parsed[i].issues[j].title, QString::fromUtf8(c.expected[i].issues[j].title)) << c.name;
        EXPECT_EQ(parsed[i].issues[j].content, QString::fromUtf8(c.expected[i].issues[j].content)) << c.name;
      }
    }
  }
}

// Creates the picture folder next to the binary's folder on demand, because saving a pixmap does
// not create missing directories. An existing folder is no error for mkpath.
QString faqPngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/ticket";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// Owns the host widget, and the page is a child of it. Each open() deletes the previous host, so
// page and child pointers from before that call are dead afterwards.
class FaqPagesTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    // The theme host is reached through one shared instance, so what is switched here outlasts the
    // test. TearDown turns the animations back on for whatever runs next.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    TicketBackendTest::SetUp();
  }
  void TearDown() override {
    // The page was built on a reference to the container, so the widgets go before the base class
    // takes its own state down.
    delete host;
    host = nullptr;
    TicketBackendTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  // Waits for the locale to be stored before it returns, so a page opened next is built in the new
  // language. The theme is picked per locale and has to be replaced by hand along with it.
  void setLocale(AppLocale locale) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
  }
  // Builds a page of the given type in a new host. The extra arguments go between the container
  // and the actions: open<CommonIssueDetailPage>(size, 2) constructs
  // CommonIssueDetailPage(*container, 2, a, host).
  template <class Page, class... Args>
  Page* open(QSize size, Args... args) {
    delete host;
    host = new QWidget();
    // The provider scope is attached before the page is created as a child, so it is in place
    // while the page's constructor runs.
    setProviderScope(host, container.get());
    host->resize(size);
    FaqActions a;
    // The callbacks write to the fixture and not to the page, so their records outlive a reopened
    // page. open() does not reset them, hence counts run over the whole test.
    a.onOpenCategory = [this](int id) { opened.push_back(id); };
    a.onTicketList = [this] { ++ticketList; };
    a.onContactSupport = [this] { ++contact; };
    a.onHelpCentre = [this] { ++helpCentre; };
    auto* page = new Page(*container, args..., a, host);
    page->resize(size);
    host->show();
    return page;
  }
  // The predicate is never true, so this pumps events for the full time and ignores the result. It
  // suits changes that have no state to wait for.
  void settle(int ms = 60) { pumpUntil([] { return false; }, ms); }
  // Takes the host with everything in it and replaces an earlier picture of the same name. The
  // pictures are for viewing: nothing here compares them.
  void grab(const QString& name) { host->grab().save(faqPngDir() + "/" + name + ".png"); }

  QWidget* host = nullptr;
  std::vector<int> opened;
  int ticketList = 0, contact = 0, helpCentre = 0;
};

TEST_F(FaqPagesTest, TheFaqFollowsTheLanguageAndRussianReadsEnglish) {
  const std::pair<AppLocale, const char*> cases[] = {{AppLocale::en, "Getting started"},
                                                     {AppLocale::zhHans, "快速上手"},
                                                     {AppLocale::zhHant, "快速上手"},
                                                     {AppLocale::ru, "Getting started"}};
  for (const auto& [locale, first] : cases) {
    setLocale(locale);
    // Read again after each switch, so the result belongs to the locale just set. The size is
    // asserted before faq[0] is touched.
    const auto faq = runTask(readFuture(*container, faqProvider));
    ASSERT_EQ(faq.size(), 4u);
    EXPECT_EQ(faq[0].title, QString::fromUtf8(first));
    // Every category has its own id, so each row opens its own page.
    std::set<int> ids;
    // A set drops duplicates, so two categories sharing an id would leave 3 entries against 4
    // categories and fail the comparison.
    for (const auto& c : faq) ids.insert(c.id);
    EXPECT_EQ(ids.size(), faq.size());
  }
  // The titles alone could match by chance, so the asset path shows directly that Russian is
  // mapped to the English document.
  EXPECT_EQ(faqAssetPath(AppLocale::ru), "assets/markdown/faq/faq_en.md");
  setLocale(AppLocale::en);
}

// The loop counts the rows and takes the pictures in two languages. The taps run on a page opened
// afterwards, in English.
TEST_F(FaqPagesTest, HelpCentreRowsOpenTheirCategoryAndTheContactRowTheTicketList) {
  for (const auto& [locale, suffix] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale);
    auto* page = open<HelperCenterPage>({420, 860});
    ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "data"; }, 3000));
    settle();
    // The pattern is anchored and ends in digits, so other widgets whose names merely start with
    // faq_category_ are not counted.
    EXPECT_EQ(page->findChildren<QWidget*>(QRegularExpression("^faq_category_\\d+$")).size(), 4);
    grab(QStringLiteral("help_centre_420x860_%1").arg(suffix));
  }
  setLocale(AppLocale::en);
  auto* page = open<HelperCenterPage>({420, 860});
  ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "data"; }, 3000));
  static_cast<QeltListItemWarp*>(page->findChild<QWidget*>("faq_category_2"))->tap();
  static_cast<QeltListItemWarp*>(page->findChild<QWidget*>("faq_contact_row"))->tap();
  // The callbacks may arrive after the taps return, so both are awaited. Comparing the whole list
  // with {2} then shows that the category row fired once and that the contact row opened no
  // category.
  pumpUntil([&] { return ticketList == 1 && !opened.empty(); }, 2000);
  EXPECT_EQ(opened, std::vector<int>{2});
  EXPECT_EQ(ticketList, 1);
}

// The first column of dark text pixels in an area of a picture, or -1.
int leftmostInk(const QImage& shot, const QRect& area) {
  // Columns form the outer loop, so the first hit has the smallest x whatever its row. All three
  // channels must be below 110: a grey of (100, 100, 100) counts as ink, a blue of (30, 60, 200)
  // does not.
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() < 110 && c.green() < 110 && c.blue() < 110) return x;
    }
  return -1;
}

// Measures painted text and not widget edges, because padding inside a widget would hide a shift
// that the eye can see.
TEST_F(FaqPagesTest, CompactContentStartsUnderTheLargeTitle) {
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
    const char* firstContent;
  };
  const Case cases[] = {
      {"help centre",
       [&]() -> QWidget* {
         return open<HelperCenterPage>({420, 860});
       },
       "faq_header"},
      {"category",
       [&]() -> QWidget* {
         return open<CommonIssueDetailPage>({420, 860}, 2);
       },
       "faq_issue_0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* page = c.open();
    settle();
    // The content appears once the FAQ has loaded, so its existence is awaited first. The pump
    // after it gives the layout time to place the content before positions are read.
    ASSERT_TRUE(pumpUntil([&] { return page->findChild<QWidget*>(c.firstContent) != nullptr; }, 3000));
    settle();
    auto* scroll = page->findChild<QWidget*>("snap_scroll_view");
    QWidget* content = page->findChild<QWidget*>(c.firstContent);
    ASSERT_TRUE(scroll && content);
    const QImage shot = host->grab().toImage();
    // The large title lies under the 44 high bar, which holds the back button.
    const QPoint s = scroll->mapTo(host, QPoint());
    // Searches a band 40 high below the bar and over the left half. For a scroll view at (0, 0)
    // and 420 wide that is x 0 to 209 and y 44 to 83, which keeps marks on the right out of the
    // search.
    const int title = leftmostInk(shot, QRect(s.x(), s.y() + 44, scroll->width() / 2, 40));
    const int first = leftmostInk(shot, QRect(content->mapTo(host, QPoint()), content->size()));
    // Both results must be found before they are compared: two misses would be -1 and -1, and
    // their difference of 0 would pass.
    ASSERT_GE(title, 0);
    ASSERT_GE(first, 0);
    // Letters start at slightly different offsets from their text's edge, so a difference of up to
    // 2 pixels counts as aligned.
    EXPECT_LE(std::abs(first - title), 2) << "title " << title << ", content " << first;
  }
}

TEST_F(FaqPagesTest, CategoryPanelsToggleByMouseSpaceAndEnterAndContactLinksOpenANewRequest) {
  for (const auto& [locale, suffix] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale);
    auto* page = open<CommonIssueDetailPage>({420, 860}, 2);
    ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "data"; }, 3000));
    settle();
    // A QPointer turns null when its widget is destroyed. That lets the later assertion tell a
    // panel that stayed from one that was replaced by a rebuild.
    QPointer<ExpandablePanel> panel = dynamic_cast<ExpandablePanel*>(page->findChild<QWidget*>("faq_issue_0"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isExpanded());
    // The arrow is measured in turns: half a turn back when closed and 0 when open.
    EXPECT_DOUBLE_EQ(panel->arrowTurns(), -0.5);
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_TRUE(panel->isExpanded());
    settle(260);
    ASSERT_TRUE(panel) << "a rebuild dropped the open panel";
    EXPECT_DOUBLE_EQ(panel->arrowTurns(), 0.0);
    // A quick tap leaves no highlight.
    EXPECT_DOUBLE_EQ(panel->pressValue(), 0.0);
    EXPECT_FALSE(panel->accessibleName().isEmpty());
    EXPECT_EQ(panel->accessibleDescription(), "expanded");
    grab(QStringLiteral("faq_category_420x860_%1").arg(suffix));
    // The panel is open from the click at this point, so Space has to close it and Return has to
    // open it again. Each key is thereby seen to toggle.
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_FALSE(panel->isExpanded());
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_TRUE(panel->isExpanded());
  }
  setLocale(AppLocale::en);
  // The first answer of category 2 links to contact_support.
  auto* page = open<CommonIssueDetailPage>({420, 860}, 2);
  ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "data"; }, 3000));
  // The break at the end leaves the loop after the first answer. The loop form also copes with an
  // empty result, in which case the contact count below stays 0 and fails the test.
  for (auto* w : page->findChildren<QWidget*>("faq_answer")) {
    auto* view = dynamic_cast<FaqAnswerView*>(w);
    ASSERT_TRUE(view);
    view->tapLink("https://example.org/");
    // The link is matched exactly: the trailing blank makes this a different target, as the web
    // address before it is, so the counter must still be 0.
    view->tapLink("contact_support ");
    EXPECT_EQ(contact, 0);
    view->tapLink("contact_support");
    break;
  }
  EXPECT_EQ(contact, 1);
  // A category that does not exist.
  page = open<CommonIssueDetailPage>({420, 860}, 99);
  ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "error"; }, 3000));
  EXPECT_EQ(page->errorText(), "FaqCategory with id=99 not found");
}

// Selection is checked through the page's index and through the row's own property, as the two
// must agree after a key press.
TEST_F(FaqPagesTest, DesktopNavigationSelectsByKeyboardAndKeepsAValidSelection) {
  for (const auto& [locale, suffix] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale);
    auto* page = open<DesktopFaqDetailPage>({1280, 800}, 2);
    ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "data"; }, 3000));
    settle();
    // Rows are numbered from 0, so this is the second question. It has to start unselected, or the
    // key press would prove nothing.
    auto* second = page->findChild<QWidget*>("desktop_faq_issue_1");
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->property("selected").toBool());
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Space);
    settle();
    EXPECT_EQ(page->selectedIndex(), 1);
    // Looked up again because a selection may rebuild the rows, after which the earlier pointer
    // could refer to a deleted widget.
    auto* now = page->findChild<QWidget*>("desktop_faq_issue_1");
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->property("selected").toBool());
    EXPECT_EQ(now->property("semanticsKey").toString(), "desktop_faq_issue_semantics_1");
    EXPECT_FALSE(now->accessibleName().isEmpty());
    EXPECT_TRUE(page->findChild<QWidget*>("desktop_faq_article_title"));
    EXPECT_TRUE(page->findChild<QWidget*>("desktop_faq_category_title"));
    grab(QStringLiteral("faq_category_1280x800_%1").arg(suffix));
  }
  setLocale(AppLocale::en);
  auto* page = open<DesktopFaqDetailPage>({1280, 800}, 2);
  ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "data"; }, 3000));
  // Index 40 lies beyond the questions of this category. The selection has to end on a row that
  // exists, here the first.
  page->select(40);
  settle();
  auto* first = page->findChild<QWidget*>("desktop_faq_issue_0");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->property("selected").toBool());
  page = open<DesktopFaqDetailPage>({1280, 800}, 99);
  ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "error"; }, 3000));
  EXPECT_EQ(page->errorText(), "FaqCategory with id=99 not found");
  // The message is also the widget's accessible name, so a screen reader can announce the same
  // text that is shown.
  EXPECT_EQ(page->findChild<QWidget*>("faq_error")->accessibleName(), page->errorText());
}

// The FAQ document held back: the pages stay on their skeletons.
class FaqLoadingTest : public FaqPagesTest {
 protected:
  // Replaces the FAQ provider by a coroutine that waits on the gate. The list it returns is empty,
  // which is enough because the loading test looks at the page before the gate opens.
  std::vector<ProviderOverride> extraOverrides() override {
    auto gate = gate_;
    return {faqProvider.overrideWith([gate](Ref) -> QCoro::Task<FaqCategories> {
      co_await gate.wait();
      co_return FaqCategories{};
    })};
  }
  void TearDown() override {
    // Opened before the base teardown, so the waiting coroutine can go on instead of staying
    // suspended while the page and the container are taken down.
    gate_.complete();
    FaqPagesTest::TearDown();
  }
  Completer<> gate_;
};

TEST_F(FaqLoadingTest, TheDesktopSkeletonShowsTheBreadcrumbShapeOfTheLoadedPage) {
  auto* page = open<DesktopFaqDetailPage>({1280, 800}, 2);
  // The gate is still closed here, so this state holds for the rest of the test and the lookups
  // below do not race with the loaded page.
  ASSERT_TRUE(pumpUntil([&] { return page->faqCase() == "loading"; }, 3000));
  settle();
  auto* crumbs = page->findChild<QWidget*>("zorva_breadcrumb");
  ASSERT_TRUE(crumbs);
  ASSERT_TRUE(crumbs->findChild<QWidget*>("zorva_breadcrumb.item.0"));
  ASSERT_TRUE(crumbs->findChild<QWidget*>("zorva_breadcrumb.item.1"));
  EXPECT_EQ(crumbs->findChild<QWidget*>("zorva_breadcrumb.item.0")->accessibleName(), "Help & support");
  EXPECT_EQ(crumbs->findChild<QWidget*>("zorva_breadcrumb.item.1")->accessibleName(), "FAQ category");
  // Two crumbs are required and a third is refused, so the skeleton keeps the depth that the
  // loaded page will have.
  EXPECT_FALSE(crumbs->findChild<QWidget*>("zorva_breadcrumb.item.2"));
  grab("faq_category_loading_1280x800_en");
}

}  // namespace
}  // namespace zorva::test
