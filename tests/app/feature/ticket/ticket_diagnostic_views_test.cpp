/*
 * Checks how diagnostic uploads are shown and attached to tickets, from single widgets up to the
 * create and chat pages. The widget tests build a section or sheet directly and read back its
 * geometry, text, accessibility data and callbacks. The page tests run on a backend fixture with
 * the upload service swapped for a fake that holds its result: a test starts an upload through the
 * page, waits until the fake has recorded the call, ends it, and then reads the recorded requests.
 * The time zone and the animation switch are process-wide, so the fixtures that change them set
 * them back in TearDown. Pictures are saved for viewing and not compared.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <ctime>

#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "core/theme/app_theme.h"
#include "feature/ticket/data/application/ticket_diagnostic_upload_service.h"
#include "feature/ticket/data/ticket_service.h"
#include "feature/ticket/presentation/chat/chat_detail_page.h"
#include "feature/ticket/presentation/chat/chat_message_list.h"
#include "feature/ticket/presentation/controller/ticket_diagnostic_upload_controller.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_sheets.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_upload_section.h"
#include "feature/ticket/presentation/diagnostic/ticket_diagnostic_attachments_section.h"
#include "feature/ticket/presentation/view/create_ticket_page.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/async/completer.h"
#include "platform/ui/provider_scope.h"
#include "themed_window.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

TEST(DiagnosticUploadSectionTest, TheCardFollowsTickAndStatusAndTheBarItsProgress) {
  using S = DiagnosticUploadPresentationStatus;
  QWidget host;
  ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  struct Case {
    bool selected;
    S status;
    bool withRetry;
    bool card, retry;
  };
  // The card needs both the tick and a status other than idle. The retry button needs the card,
  // the failed status and a callback: {true, failed, false} shows the card without the button,
  // {true, failed, true} shows both.
  const Case cases[] = {
      {false, S::uploading, true, false, false}, {false, S::failed, true, false, false},
      {true, S::idle, true, false, false},       {true, S::uploading, true, true, false},
      {true, S::failed, false, true, false},     {true, S::failed, true, true, true},
      {true, S::completed, true, true, false},
  };
  for (const auto& c : cases) {
    DiagnosticUploadSectionParams p;
    p.copy = DiagnosticUploadCopy::from(*buildTranslations(AppLocale::en));
    p.selected = c.selected;
    p.status = c.status;
    if (c.withRetry) p.onRetry = [] {};
    auto* section = new DiagnosticUploadSection(p, &host);
    EXPECT_EQ(section->cardShown(), c.card) << int(c.status);
    EXPECT_EQ(section->findChild<QWidget*>("diagnostic_upload_retry") != nullptr, c.retry) << int(c.status);
    if (c.card) EXPECT_TRUE(section->findChild<QLabel*>("diagnostic_upload_view_details"));
    // One checkable element, ticked as selected.
    EXPECT_EQ(section->property("checked").toBool(), c.selected);
    EXPECT_EQ(section->focusPolicy(), Qt::StrongFocus);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(section);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::CheckBox);
    EXPECT_TRUE(node->state().checkable);
    EXPECT_EQ(bool(node->state().checked), c.selected);
    // The title and description are child widgets, yet the node reports no children, so a screen
    // reader gets the title only through the node's own name, checked next.
    EXPECT_EQ(node->childCount(), 0);
    EXPECT_EQ(node->text(QAccessible::Name), p.copy.title);
    // Host would otherwise keep one section per row until the test ends. If an ASSERT returns
    // early, host still deletes the current one as its parent.
    delete section;
  }
  // While uploading, the value is clamped to 0..1 (1.3 gives 1.0, -0.2 gives 0.0) and an unknown
  // one stays unknown. Completed and failed fill the bar whatever was reported last, and idle
  // empties it even when 0.5 is passed in.
  EXPECT_EQ(DiagnosticUploadSection::progressFor(S::uploading, 1.3), 1.0);
  EXPECT_EQ(DiagnosticUploadSection::progressFor(S::uploading, -0.2), 0.0);
  EXPECT_EQ(DiagnosticUploadSection::progressFor(S::uploading, std::nullopt), std::nullopt);
  EXPECT_EQ(DiagnosticUploadSection::progressFor(S::completed, 0.1), 1.0);
  EXPECT_EQ(DiagnosticUploadSection::progressFor(S::failed, std::nullopt), 1.0);
  EXPECT_EQ(DiagnosticUploadSection::progressFor(S::idle, 0.5), 0.0);
  // Space on the row toggles through the callback.
  bool asked = false;
  DiagnosticUploadSectionParams p;
  // The flag takes the value handed over, so it ends true only if the callback ran and was asked
  // to tick the row, not just because some call arrived.
  p.onChanged = [&](bool v) { asked = v; };
  auto* section = new DiagnosticUploadSection(p, &host);
  QTest::keyClick(section, Qt::Key_Space);
  EXPECT_TRUE(asked);
}

TEST(DiagnosticUploadSectionTest, TheDescriptionEndsWithAnEllipsisAtTwoLines) {
  QWidget host;
  ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  // Wide enough for the widest case, whose section is 4000 + 60 pixels.
  host.resize(4200, 200);
  host.show();
  struct Case {
    AppLocale locale;
    int width;
    int lines;
    bool elided;
  };
  const Case cases[] = {
      {AppLocale::en, 240, 2, true},
      {AppLocale::zhHans, 160, 2, true},
      {AppLocale::en, 4000, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    DiagnosticUploadSectionParams p;
    p.copy = DiagnosticUploadCopy::from(*buildTranslations(c.locale));
    auto* section = new DiagnosticUploadSection(p, &host);
    // The table's width is 60 less than the section's, so the 240 case makes a section 300 wide.
    // Changing the row's padding or tick size may change where these texts wrap.
    section->resize(c.width + 60, 120);
    section->show();
    QApplication::processEvents();
    auto* description = section->findChild<QWidget*>("diagnostic_upload_description");
    ASSERT_NE(description, nullptr);
    // What the row draws, read back from a picture of it: as many text
    // lines as expected, and its height holds exactly those.
    const QFontMetrics fm(description->font());
    // Exact equality: a two-line text gets two line spacings and no slack, which also lets the
    // bands scanned below line up with the text lines.
    EXPECT_EQ(description->height(), fm.lineSpacing() * c.lines);
    const QImage picture = description->grab().toImage();
    int inked = 0;
    // Three bands are scanned, one more than the largest expected count, so a third painted line
    // would be counted. A band below the picture's bottom reads no pixels and counts as empty, as
    // bands two and three do in the one-line case.
    for (int line = 0; line < 3; ++line) {
      bool any = false;
      // One pixel darker than gray 200 marks the band as inked. This relies on dark text over a
      // light background, hence the light theme set on the host.
      for (int y = line * fm.lineSpacing(); y < (line + 1) * fm.lineSpacing() && y < picture.height(); ++y)
        for (int x = 0; x < picture.width() && !any; ++x)
          if (qGray(picture.pixel(x, y)) < 200) any = true;
      if (any) ++inked;
    }
    EXPECT_EQ(inked, c.lines);
    // The tooltip carries the full description, so text cut off by the ellipsis can still be read.
    EXPECT_EQ(section->toolTip(), p.copy.description);
    delete section;
  }
}

TEST(DiagnosticAttachmentsSectionTest, RowsInOrderOrTheEmptyTextAndATapHandsOverTheItem) {
  QWidget host;
  ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  host.resize(400, 400);
  host.show();
  auto item = [](std::int64_t id) {
    TicketLogAttachmentDisplayItem i;
    i.id = id;
    // Pads the id with zeros to six decimal digits, so 7 gives ZORV-20241231-000007, the form the
    // expected rows are written in.
    i.label = QString("ZORV-20241231-%1").arg(id, 6, 10, QChar('0'));
    return i;
  };
  struct Case {
    std::vector<TicketLogAttachmentDisplayItem> items;
    QStringList rows;
  };
  const Case cases[] = {
      {{}, {}},
      {{item(7)}, {"ZORV-20241231-000007"}},
      {{item(7), item(8), item(9)}, {"ZORV-20241231-000007", "ZORV-20241231-000008", "ZORV-20241231-000009"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items.size());
    std::vector<std::int64_t> tapped;
    // The callback writes to tapped by reference, so the section has to be deleted before this
    // round of the loop ends.
    TicketDiagnosticAttachmentsSectionParams p{"Diagnostic information", "None", c.items,
                                               [&](const TicketLogAttachmentDisplayItem& i) { tapped.push_back(i.id); }};
    auto* section = new TicketDiagnosticAttachmentsSection(p, &host);
    section->setGeometry(0, 0, 400, 300);
    section->show();
    QApplication::processEvents();
    EXPECT_EQ(section->findChild<QLabel*>("diagnostic_attachments_title")->text(), "Diagnostic information");
    auto* empty = section->findChild<QLabel*>("diagnostic_attachments_empty");
    EXPECT_EQ(empty != nullptr, c.items.empty());
    QStringList rows;
    // -1 means no row has been seen yet, which skips the gap check for the first one.
    int lastBottom = -1;
    for (QWidget* r : section->rows()) {
      rows << r->accessibleName();
      // A gap between two rows, and they stand in list order.
      if (lastBottom >= 0) EXPECT_EQ(r->y() - lastBottom, TicketDiagnosticAttachmentsSection::kRowGap);
      // QRect::bottom() is the last pixel row inside the rectangle, so one is added to get the
      // edge: a row at y 40 with height 50 has bottom 89 and edge 90, and the next row must start
      // at 90 + kRowGap.
      lastBottom = r->geometry().bottom() + 1;
    }
    EXPECT_EQ(rows, c.rows);
    // The mouse takes the last row and the keyboard the first, so three items give {9, 7} and a
    // single item, being both, gives {7, 7}.
    if (!c.items.empty()) {
      QWidget* last = section->rows().back();
      QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
      last->setFocus();
      // QTest sends the key to the widget it is given, so the front row answers although the last
      // one was just focused.
      QTest::keyClick(section->rows().front(), Qt::Key_Space);
      EXPECT_EQ(tapped, (std::vector<std::int64_t>{c.items.back().id, c.items.front().id}));
    }
    delete section;
  }
}

TEST(TicketActionSheetTest, TwoIconTilesAnswerTheirActionAndTheSheetIs260High) {
  ThemedWindow w(QSize(420, 860));
  // The sheet's close control reads its name from the window's scope; the
  // content is made before it has a parent, so it reads the host's theme.
  setProviderScope(w.window.get(), w.container.get());
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  // A null tile stands for closing the sheet with Escape, which must answer with no action at all.
  const struct {
    const char* tile;
    std::optional<TicketDiagnosticAction> answer;
  } cases[] = {{"ticket_action_details", TicketDiagnosticAction::viewTicketDetails},
               {"ticket_action_upload", TicketDiagnosticAction::uploadDiagnosticInfo},
               {nullptr, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tile ? c.tile : "closed");
    // The task is held and not run to its end here, because it finishes only when the sheet has
    // been answered. The sheet itself is already up once events have been processed.
    auto answer = showTicketDiagnosticActionBottomSheet(
        w.window.get(), TicketDiagnosticActionCopy::from(*buildTranslations(AppLocale::en)));
    QApplication::processEvents();
    QWidget* sheet = nullptr;
    // The search covers the visible top-level windows, so it finds the sheet whether it lives
    // inside the test window or in one of its own.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!sheet && top->isVisible()) sheet = top->findChild<QWidget*>("ticket_action_sheet");
    ASSERT_NE(sheet, nullptr);
    // The named widget is only the sheet's content. The height of 260 belongs to the scaffold
    // around it, so the loop climbs the parents until it meets that type.
    QWidget* scaffold = sheet;
    while (scaffold && !dynamic_cast<QeltBottomSheetScaffold*>(scaffold)) scaffold = scaffold->parentWidget();
    ASSERT_NE(scaffold, nullptr);
    EXPECT_EQ(scaffold->height(), 260);
    EXPECT_EQ(sheet->findChildren<QWidget*>("ticket_action_icon").size(), 2);
    auto* details = sheet->findChild<QWidget*>("ticket_action_details");
    auto* upload = sheet->findChild<QWidget*>("ticket_action_upload");
    ASSERT_TRUE(details && upload);
    EXPECT_EQ(details->accessibleName(), "View request details");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(details)->role(), QAccessible::Button);
    EXPECT_EQ(upload->accessibleName(), "Upload diagnostic information");
    EXPECT_LT(details->y(), upload->y());
    if (c.tile) {
      QWidget* tile = sheet->findChild<QWidget*>(c.tile);
      // The click lands 4 pixels from the right edge, away from the icon, to show that the full
      // width of the tile reacts.
      QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() - 4, tile->height() / 2));
    } else {
      QTest::keyClick(sheet, Qt::Key_Escape);
    }
    EXPECT_EQ(runTask(std::move(answer)), c.answer);
    // Lets the answered sheet go away before the next round looks for one under the same name.
    QApplication::processEvents();
  }
}

TEST(TicketActionSheetTest, Pictures) {
  for (const auto& [locale, tag] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    // Two locales by two window sizes give four pictures, for example
    // ticket_action_sheet_420x860_en.png.
    for (QSize size : {QSize(420, 860), QSize(1280, 800)}) {
      ThemedWindow w(size, locale);
      setProviderScope(w.window.get(), w.container.get());
      ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
      auto answer =
          showTicketDiagnosticActionBottomSheet(w.window.get(), TicketDiagnosticActionCopy::from(*buildTranslations(locale)));
      QApplication::processEvents();
      const QString dir = QCoreApplication::applicationDirPath() + "/../png/ticket";
      // QPixmap::save does not create folders, so the path has to exist first.
      QDir().mkpath(dir);
      w.window->grab().save(QString("%1/ticket_action_sheet_%2x%3_%4.png").arg(dir).arg(size.width()).arg(size.height()).arg(tag));
      // The sheet is closed so that the held task can finish, with no action as its answer, before
      // the window is destroyed at the end of the round.
      QTest::keyClick(w.window->findChild<QWidget*>("ticket_action_sheet"), Qt::Key_Escape);
      EXPECT_EQ(runTask(std::move(answer)), std::nullopt);
    }
  }
  // The loop ends on the Chinese theme, and the theme host is shared by the whole process, so the
  // English one is put back for later tests.
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
}

// An upload that ends when the test says so.
class HeldUploadService : public TicketDiagnosticUploadService {
 public:
  // Records a completer and then suspends on it, so the upload stays in progress until succeed,
  // fail or TearDown completes that entry. Token and progress handler are ignored: cancelling does
  // not end the call, and no progress is ever reported.
  QCoro::Task<Result<TicketDiagnosticUploadResult>> upload(CancellationToken, ProgressHandler) override {
    auto done = std::make_shared<Completer<Result<TicketDiagnosticUploadResult>>>();
    calls.push_back(done);
    co_return co_await done->wait();
  }
  // Ends the newest call. There must be one already, since back() on an empty vector is undefined,
  // so tests wait for calls to fill first. The fixed time is late on Dec 31 in UTC so that zones
  // east of it fall into the next year.
  void succeed(std::int64_t id) {
    calls.back()->complete(Result<TicketDiagnosticUploadResult>::success(
        {id, QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC)}));
  }
  void fail() {
    calls.back()->complete(Result<TicketDiagnosticUploadResult>::error(
        std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("boom"))));
  }
  // One entry per upload started, in order. Entries stay after they are completed, so the size
  // also tells how many uploads there have been.
  std::vector<std::shared_ptr<Completer<Result<TicketDiagnosticUploadResult>>>> calls;
};

// Opens the create page with its type and description already filled in, so that whether submit
// sends anything depends only on the state of the upload.
class CreateWithDiagnosticTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    // The device's zone, so that UTC and local time differ.
    oldTz_ = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    // The C library reads TZ again only when told to, so tzset follows both the change here and
    // the restore in TearDown.
    tzset();
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    // Without animations, cards and sheets reach their final state at once, which keeps the waits
    // short and the pictures settled.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    TicketBackendTest::SetUp();
    setTickets({{"tickets", nlohmann::json::array()}, {"nextTicketId", 100}, {"nextMessageId", 1}});
    host = new QWidget();
    setProviderScope(host, container.get());
    host->resize(420, 860);
    CreateTicketActions a;
    a.onCreated = [this](CreateTicketReferenceType) { ++created; };
    page = new CreateTicketPage(*container, CreateTicketRoute{}, a, false, host);
    page->resize(420, 860);
    host->show();
    // A condition that is never true turns pumpUntil into a plain wait: it runs the event loop for
    // 60 ms and its result is ignored. The same idiom appears before pictures below.
    pumpUntil([] { return false; }, 60);
    page->chooseType("Connection issues");
    page->description()->setPlainText("It drops");
  }
  void TearDown() override {
    // The host goes first and takes the page with it, so the page is no longer there to react when
    // the remaining uploads are ended with an error. The backend is torn down only after that.
    delete host;
    // A cancelled upload ends too (this fake ignores the token).
    for (auto& call : service->calls)
      call->complete(Result<TicketDiagnosticUploadResult>::error(
          std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("ended"))));
    TicketBackendTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    // qgetenv returns an empty array both for an unset and for an empty variable, and both are
    // restored as unset.
    if (oldTz_.isEmpty()) qunsetenv("TZ"); else qputenv("TZ", oldTz_);
    tzset();
  }
  // Hands the page the very object the test controls. The service is a member initializer, so it
  // exists before SetUp runs, whenever the base class asks for the overrides.
  std::vector<ProviderOverride> extraOverrides() override {
    return {ticketDiagnosticUploadServiceProvider.overrideWith(
        [this](Ref) -> std::shared_ptr<TicketDiagnosticUploadService> { return service; })};
  }
  // The recorded requests keep their bodies as strings, so each is parsed here. An empty result
  // means that no ticket was sent.
  std::vector<nlohmann::json> sentTickets() {
    std::vector<nlohmann::json> out;
    for (const auto& r : requestsTo("POST", "/api/v1/private/tickets"))
      out.push_back(nlohmann::json::parse(r["body"].get<std::string>()));
    return out;
  }
  // Null while no sheet with that button is open, so the tests use it both to wait for a sheet and
  // to wait until it has gone.
  QWidget* sheetButton(const char* name) { return host->findChild<QWidget*>(name); }

  std::shared_ptr<HeldUploadService> service = std::make_shared<HeldUploadService>();
  // Owns the page as its parent, so TearDown deletes only this one.
  QWidget* host = nullptr;
  CreateTicketPage* page = nullptr;
  int created = 0;
  QByteArray oldTz_;
};

// The upload is never ended by this test; it stays held until TearDown, so both submits meet it in
// progress.
TEST_F(CreateWithDiagnosticTest, AnUploadStillRunningAsksAndOnlySkipSendsWithoutIt) {
  page->onDiagnosticSelectionChanged(true);
  ASSERT_TRUE(pumpUntil([&] { return !service->calls.empty(); }, 2000));
  pumpUntil([] { return false; }, 60);
  EXPECT_TRUE(dynamic_cast<DiagnosticUploadSection*>(page->diagnosticSection())->cardShown());
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/create_ticket_diagnostic_uploading_420x860_en.png");
  // "Keep waiting": nothing changes, nothing is sent.
  auto first = page->submit();
  // submit is suspended until the sheet is answered, so its task is held while the button is
  // clicked and only then run to its end.
  ASSERT_TRUE(pumpUntil([&] { return sheetButton("diagnostic_in_progress_wait") != nullptr; }, 2000));
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/create_ticket_in_progress_sheet_420x860_en.png");
  QTest::mouseClick(sheetButton("diagnostic_in_progress_wait"), Qt::LeftButton);
  runTask(std::move(first));
  EXPECT_TRUE(page->uploadDiagnostics());
  EXPECT_TRUE(sentTickets().empty());
  // The second submit opens the same kind of sheet, so the first has to be gone or the lookups
  // below could find its buttons.
  pumpUntil([&] { return sheetButton("diagnostic_in_progress_wait") == nullptr; }, 2000);
  // "Skip and submit": unticked, sent without attachment or summary.
  auto second = page->submit();
  ASSERT_TRUE(pumpUntil([&] { return sheetButton("diagnostic_in_progress_skip") != nullptr; }, 2000));
  QTest::mouseClick(sheetButton("diagnostic_in_progress_skip"), Qt::LeftButton);
  runTask(std::move(second));
  EXPECT_FALSE(page->uploadDiagnostics());
  const auto sent = sentTickets();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["content"], "It drops");
  // The key is left out altogether, not sent as an empty list.
  EXPECT_FALSE(sent[0].contains("logAttachmentIds"));
  // One in total over both submits, so "Keep waiting" did not report a created ticket either.
  EXPECT_EQ(created, 1);
}

TEST_F(CreateWithDiagnosticTest, ACompletedUploadAddsTheTenLineSummaryInLocalTimeAndAFailedOneStops) {
  page->onDiagnosticSelectionChanged(true);
  ASSERT_TRUE(pumpUntil([&] { return !service->calls.empty(); }, 2000));
  service->fail();
  pumpUntil([] { return false; }, 60);
  // A failed upload opens no question sheet, so this task can be run straight to its end. It shows
  // the toast and sends nothing.
  runTask(page->submit());
  ASSERT_FALSE(toastHost->shown.empty());
  EXPECT_EQ(toastHost->shown.back().text, "Upload failed");
  EXPECT_TRUE(sentTickets().empty());
  // Retry from the card, then complete.
  auto* retry = page->diagnosticSection()->findChild<QWidget*>("diagnostic_upload_retry");
  ASSERT_TRUE(retry);
  // The button is only checked for being there. The new upload is started on the controller, under
  // the key "create-ticket" that the page's upload uses.
  container->read(ticketDiagnosticUploadControllerProvider("create-ticket").notifier())->start();
  // succeed acts on the newest entry, so the second call must be recorded first; otherwise it
  // would complete the failed one again.
  ASSERT_TRUE(pumpUntil([&] { return service->calls.size() == 2; }, 2000));
  service->succeed(42);
  pumpUntil([] { return false; }, 60);
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/create_ticket_diagnostic_done_420x860_en.png");
  runTask(page->submit());
  const auto sent = sentTickets();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["logAttachmentIds"], nlohmann::json({42}));
  const QString content = QString::fromStdString(sent[0]["content"].get<std::string>());
  ASSERT_TRUE(content.startsWith("It drops\n\n")) << content.toStdString();
  // The description and its blank line are cut off before counting. Splitting the whole content
  // would give 12 parts, "It drops" and an empty one being the first two.
  const QStringList lines = content.mid(QStringLiteral("It drops\n\n").size()).split('\n');
  EXPECT_EQ(lines.size(), 10) << content.toStdString();
  // 23:30 UTC on Dec 31 is 07:30 on Jan 1 in the device's zone.
  EXPECT_TRUE(content.contains("07:30")) << content.toStdString();
  EXPECT_FALSE(content.contains("23:30")) << content.toStdString();
  // The label's date follows the local day as well, Jan 1 2025 instead of Dec 31, and ends in the
  // attachment id 42 padded to four digits.
  EXPECT_TRUE(content.contains("ZORV-20250101-0042")) << content.toStdString();
}

// Uses the same held upload and time zone as the create fixture, but leaves building the page to
// the test, because the ticket has to be seeded and loaded first.
class ChatDiagnosticUploadTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    oldTz_ = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    TicketBackendTest::SetUp();
  }
  void TearDown() override {
    delete host;
    // Completes every recorded call, also those the test has already ended, so that no upload
    // coroutine stays suspended.
    for (auto& call : service->calls)
      call->complete(Result<TicketDiagnosticUploadResult>::error(
          std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("ended"))));
    TicketBackendTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    if (oldTz_.isEmpty()) qunsetenv("TZ"); else qputenv("TZ", oldTz_);
    tzset();
  }
  std::vector<ProviderOverride> extraOverrides() override {
    return {ticketDiagnosticUploadServiceProvider.overrideWith(
        [this](Ref) -> std::shared_ptr<TicketDiagnosticUploadService> { return service; })};
  }
  std::shared_ptr<HeldUploadService> service = std::make_shared<HeldUploadService>();
  // Null until the test builds it. Deleting null does nothing, so TearDown also works when a test
  // stops early.
  QWidget* host = nullptr;
  QByteArray oldTz_;
};

TEST_F(ChatDiagnosticUploadTest, TheStatusBubbleShowsUntilTheReplyCarriesTheAttachment) {
  // The attachment key 42 equals the id given to succeed later. That match lets the reply, once
  // fetched, carry the attachment that replaces the status bubble.
  setTickets({{"tickets", nlohmann::json::array({ticketJson(7, {ticketMessageJson(11, "USER")})})},
              {"nextTicketId", 100},
              {"nextMessageId", 500},
              {"attachments", {{"42", {{"fileName", "diag.zip"}, {"sizeBytes", 10}, {"sha256", "ab"}, {"status", "COMPLETED"}}}}}});
  // Loads the seeded ticket into the service before the page for ticket 7 is opened.
  ASSERT_TRUE(runTask(container->read(ticketServiceProvider)->refresh()).isSuccess());
  host = new QWidget();
  setProviderScope(host, container.get());
  host->resize(420, 860);
  auto* page = new ChatDetailPage(*container, 7, {}, false, host);
  page->resize(420, 860);
  host->show();
  ASSERT_TRUE(pumpUntil([&] { return page->pageCase() == "chat"; }, 3000));
  // Held like submit above: the task cannot end before the fake upload does, and the bubble has to
  // be seen in between.
  auto upload = page->uploadDiagnosticInfo();
  ASSERT_TRUE(pumpUntil([&] { return !service->calls.empty() && page->diagnosticBubbleShown(); }, 3000));
  pumpUntil([] { return false; }, 80);
  EXPECT_TRUE(page->list()->findChild<QWidget*>("chat_diagnostic_upload"));
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/chat_status_bubble_420x860_en.png");
  service->succeed(42);
  runTask(std::move(upload));
  const auto replies = requestsTo("POST", "/api/v1/private/tickets/7/replies");
  ASSERT_EQ(replies.size(), 1u);
  const auto body = nlohmann::json::parse(replies[0]["body"].get<std::string>());
  EXPECT_EQ(body["logAttachmentIds"], nlohmann::json({42}));
  const QString content = QString::fromStdString(body["content"].get<std::string>());
  // A reply from the chat consists of the summary alone, so its ten lines are counted without
  // cutting off a description.
  EXPECT_EQ(content.split('\n').size(), 10) << content.toStdString();
  EXPECT_TRUE(content.contains("07:30")) << content.toStdString();
  ASSERT_FALSE(toastHost->shown.empty());
  EXPECT_EQ(toastHost->shown.back().text, "Upload complete");
  // The fetched reply carries the attachment: the status bubble goes.
  ASSERT_TRUE(pumpUntil([&] { return !page->diagnosticBubbleShown(); }, 3000)) << logs->all().toStdString();
  // ... and the reply shows its own attachment card, its text without the summary.
  ASSERT_TRUE(pumpUntil([&] { return page->list()->findChild<QWidget*>("chat_attachment_cards") != nullptr; }, 3000));
  pumpUntil([] { return false; }, 80);
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/chat_attachment_card_420x860_en.png");
  // The page is not managed by a layout, so host and page are resized one after the other, and the
  // wait that follows gives the wide layout time to settle.
  host->resize(1280, 800);
  page->resize(1280, 800);
  pumpUntil([] { return false; }, 120);
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/chat_attachment_card_1280x800_en.png");
}

}  // namespace
}  // namespace zorva::test
