/*
 * Tests the ticket chat from its plain logic up to whole pages. The first tests feed hand-made
 * tickets to the message grouping and to the pairing of sent files with their uploaded copies. The
 * image cache follows, partly against a fake backend that records each picture request. The chat
 * page tests then fill that backend, open a page inside a host widget and run the event loop until
 * the page reaches the expected state, since replies, uploads and pictures arrive later than the
 * call that started them. The last tests build bubbles and the image sender view directly, with no
 * backend. Theme, animation switch, date language and image cache are shared by the whole process,
 * so the fixtures set them up for each test.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "component/image/image_gallery_view.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/theme/app_theme.h"
#include "feature/ticket/data/ticket_service.h"
#include "feature/ticket/presentation/chat/chat_bubble.h"
#include "feature/ticket/presentation/chat/chat_detail_page.h"
#include "feature/ticket/presentation/chat/chat_image_fallbacks.h"
#include "feature/ticket/presentation/chat/chat_message_grouping.h"
#include "feature/ticket/presentation/chat/chat_message_list.h"
#include "feature/ticket/presentation/controller/ticket_chat_detail_controller.h"
#include "feature/ticket/presentation/image/image_sender_view.h"
#include "feature/ticket/presentation/image/ticket_attachment_picker.h"
#include "feature/ticket/presentation/image/ticket_image_cache.h"
#include "feature/ticket/presentation/image/ticket_image_thumbnail.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/ui/provider_scope.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// Made on demand next to the directory of the test binary. mkpath also succeeds when the directory
// is already there, so each caller can ask again.
QString chatPngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/ticket";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// The content follows from the id: id 10 gives "message 10". Without images the field stays unset
// instead of holding an empty list, and without a status the message looks like one that came from
// the server.
TicketMessageModel msg(std::int64_t id, SenderType sender, const QDateTime& at, QStringList images = {},
                       std::optional<TicketMessageLocalStatus> status = std::nullopt) {
  TicketMessageModel m;
  m.id = id;
  m.ticketId = 1;
  m.content = QStringLiteral("message %1").arg(id);
  m.senderType = sender;
  m.createdAt = at;
  if (!images.isEmpty()) m.images = images;
  m.localStatus = status;
  return m;
}

// One fixed UTC instant that the messages are placed around with addSecs, so that no result
// depends on the clock or the time zone of the machine.
const QDateTime kT0 = QDateTime::fromString("2024-05-01T10:00:00Z", Qt::ISODate);

// The gap is counted in whole minutes: 239 seconds are 3 and keep the run going, 240 are 4 and end
// it. Another sender ends it at any gap, so two user messages 60 seconds apart with a support
// message between them are three runs of one.
TEST(ChatMessageGroupingTest, RunsEndAtFourWholeMinutesOrAnotherSender) {
  struct Case {
    const char* name;
    std::vector<std::pair<SenderType, int>> messages;  // sender, seconds after the first
    // The expected isFirstInGroup and isLastInGroup of each message. It must have as many entries
    // as messages, because the checks index both by the same i.
    std::vector<std::pair<bool, bool>> firstLast;
  };
  const auto U = SenderType::user, S = SenderType::support;
  const Case cases[] = {
      {"2 min apart", {{U, 0}, {U, 120}}, {{true, false}, {false, true}}},
      {"3:59 apart", {{U, 0}, {U, 239}}, {{true, false}, {false, true}}},
      {"4:00 apart", {{U, 0}, {U, 240}}, {{true, true}, {true, true}}},
      {"support between", {{U, 0}, {S, 30}, {U, 60}}, {{true, true}, {true, true}, {true, true}}},
      {"run of three support", {{S, 0}, {S, 60}, {S, 120}}, {{true, false}, {false, false}, {false, true}}},
  };
  for (const auto& c : cases) {
    std::vector<TicketMessageModel> list;
    for (std::size_t i = 0; i < c.messages.size(); ++i)
      list.push_back(msg(std::int64_t(i + 1), c.messages[i].first, kT0.addSecs(c.messages[i].second)));
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(ChatMessageGrouping::isFirstInGroup(list, i), c.firstLast[i].first) << c.name << " #" << i;
      EXPECT_EQ(ChatMessageGrouping::isLastInGroup(list, i), c.firstLast[i].second) << c.name << " #" << i;
    }
  }
}

// Ids and creation time are the same for each ticket made here, so successive sync calls look like
// one ticket changing over time.
TicketModel ticketOf(std::vector<TicketMessageModel> messages) {
  TicketModel t;
  t.id = 1;
  t.createdAt = kT0;
  t.messages = std::move(messages);
  return t;
}

// The object keeps its queue of waiting files from one sync to the next, so the order of the calls
// is the scenario: files are queued, a support message passes by, then the copies arrive.
TEST(ChatImageFallbacksTest, UploadedCopiesPairWithTheFilesThatWereSentInOrder) {
  ChatImageFallbacks f;
  const auto sending = TicketMessageLocalStatus::sending;
  // One reply with A and B, then a second with C.
  f.sync(ticketOf({msg(-1, SenderType::user, kT0, {"/tmp/A.png", "/tmp/B.png"}, sending),
                   msg(-2, SenderType::user, kT0.addSecs(1), {"/tmp/C.png"}, sending)}));
  EXPECT_EQ(f.pendingCount(), 3u);
  // A support message with URLs never pairs, even while entries wait.
  f.sync(ticketOf({msg(-1, SenderType::user, kT0, {"/tmp/A.png", "/tmp/B.png"}, sending),
                   msg(-2, SenderType::user, kT0.addSecs(1), {"/tmp/C.png"}, sending),
                   msg(7, SenderType::support, kT0.addSecs(2), {"https://img/S.png"})}));
  EXPECT_TRUE(f.pairs().isEmpty());
  // The server copies arrive: U1, U2 for the first reply, U3 for the second.
  const auto first = msg(10, SenderType::user, kT0.addSecs(3), {"https://img/U1.png", "https://img/U2.png"});
  const auto second = msg(11, SenderType::user, kT0.addSecs(4), {"https://img/U3.png"});
  // The local messages are gone from this ticket and only the two server copies are left. Three
  // waiting files meet three URLs, matched by position in sending order, also across the border
  // between the two replies.
  f.sync(ticketOf({first, second}));
  EXPECT_EQ(f.pairs().value("https://img/U1.png"), "/tmp/A.png");
  EXPECT_EQ(f.pairs().value("https://img/U2.png"), "/tmp/B.png");
  EXPECT_EQ(f.pairs().value("https://img/U3.png"), "/tmp/C.png");
  EXPECT_EQ(f.pendingCount(), 0u);
  // The answer has one optional entry for each image of the message, in the same order, so index 1
  // belongs to U2 and holds B.
  const auto shown = f.fallbacksFor(first);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], std::optional<QString>("/tmp/B.png"));
}

// A file leaves the queue when its message fails. If it stayed, the next uploaded picture would be
// shown with the wrong file behind it.
TEST(ChatImageFallbacksTest, AFailedReplyKeepsItsFilesAndNeverPairs) {
  ChatImageFallbacks f;
  f.sync(ticketOf({msg(-1, SenderType::user, kT0, {"/tmp/A.png"}, TicketMessageLocalStatus::sending)}));
  EXPECT_EQ(f.pendingCount(), 1u);
  // The same local id comes back as failed together with an unrelated server copy. The queue is
  // emptied by the failure, so the new URL finds nothing to pair with.
  f.sync(ticketOf({msg(-1, SenderType::user, kT0, {"/tmp/A.png"}, TicketMessageLocalStatus::sendFailed),
                   msg(12, SenderType::user, kT0.addSecs(5), {"https://img/U9.png"})}));
  EXPECT_EQ(f.pendingCount(), 0u);
  EXPECT_TRUE(f.pairs().isEmpty());
  // A copy older than the first waiting file is not its copy.
  f.sync(ticketOf({msg(-3, SenderType::user, kT0.addSecs(60), {"/tmp/B.png"}, TicketMessageLocalStatus::sending)}));
  // The file was queued at 60 seconds and the URL belongs to a message from 30 seconds, so it is
  // passed over and the file goes on waiting.
  f.sync(ticketOf({msg(13, SenderType::user, kT0.addSecs(30), {"https://img/Old.png"}),
                   msg(-3, SenderType::user, kT0.addSecs(60), {"/tmp/B.png"}, TicketMessageLocalStatus::sending)}));
  EXPECT_TRUE(f.pairs().isEmpty());
  EXPECT_EQ(f.pendingCount(), 1u);
}

// The limit of twelve counts distinct network URLs. The extra message in front adds a path, which
// is skipped, and picture 0 a second time, so pictures 0 to 11 make up the twelve.
TEST(ChatImageFallbacksTest, TwelveOfFifteenUrlsArePreheatedOnceEarliestFirst) {
  std::vector<TicketMessageModel> messages;
  for (int i = 0; i < 15; ++i)
    messages.push_back(msg(i + 1, SenderType::support, kT0.addSecs(i), {QStringLiteral("https://img/%1.png").arg(i)}));
  // Entries that are not http(s) and repeats never count.
  messages.insert(messages.begin(), msg(100, SenderType::user, kT0, {"C:\\pics\\a.png", "https://img/0.png"}));
  ChatImageFallbacks f;
  const QStringList taken = f.takeUrlsToPreheat(ticketOf(messages));
  ASSERT_EQ(taken.size(), 12);
  EXPECT_EQ(taken.first(), "https://img/0.png");
  EXPECT_EQ(taken.last(), "https://img/11.png");
  // The limit holds for the life of the object, not for each call: pictures 12 to 14 and the new
  // one are all untaken, yet the second call returns nothing.
  messages.push_back(msg(50, SenderType::support, kT0.addSecs(99), {"https://img/new.png"}));
  EXPECT_TRUE(f.takeUrlsToPreheat(ticketOf(messages)).isEmpty());
}

// Looks at the scheme alone, whatever its case. It says what kind of entry this is, not whether
// the picture may be loaded, which isFetchable decides more strictly.
TEST(TicketImageCacheTest, NetworkImagesAreHttpOrHttpsInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"https://img.example/a.png", true}, {"HTTP://img.example/a.png", true}, {"C:\\Users\\me\\a.png", false},
      {"/home/me/a.png", false},           {"", false},                        {"file:///etc/passwd", false},
      {"ftp://host/a.png", false},
  };
  for (const auto& [text, network] : cases)
    EXPECT_EQ(TicketImageCache::isNetworkImage(QString::fromUtf8(text)), network) << text;
}

// Plain http passes for the loopback host alone. A private network host does not count as
// loopback, nor does a name that merely begins like a loopback number, and a URL with a user and
// password is refused even over https.
TEST(TicketImageCacheTest, OnlyHttpsOrLoopbackHttpIsFetched) {
  const std::pair<const char*, bool> cases[] = {
      {"https://img.example/a.png", true},       {"HTTPS://img.example/a.png", true},
      {"http://img.example/a.png", false},       {"http://10.0.0.8/a.png", false},
      {"http://127.0.0.1:8080/a.png", true},     {"http://[::1]/a.png", true},
      {"http://localhost/a.png", true},          {"https://me:pw@img.example/a.png", false},
      {"http://127.0.0.1.example/a.png", false}, {"ftp://img.example/a.png", false},
  };
  for (const auto& [text, fetchable] : cases)
    EXPECT_EQ(TicketImageCache::isFetchable(QString::fromUtf8(text)), fetchable) << text;
  // Refused before any request: not a load that failed after its retries.
  TicketImageCache::clearMemory();
  EXPECT_THROW(runTask(TicketImageCache::network("http://img.example/a.png", 16)), std::invalid_argument);
}

// Each test gets its own backend and an empty disk directory. The cache itself is static and
// outlives the test, so its memory is cleared too; otherwise a picture from an earlier test could
// answer without a request.
class TicketImageCacheBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.start());
    TicketImageCache::setDiskCacheDirectory(cacheDir.path());
    TicketImageCache::clearMemory();
  }
  QString url(const char* name) const { return backend.baseUrl() + "/images/" + name + ".png"; }
  // What the backend noted about picture requests: "events" lists their starts and ends in order,
  // and "served" counts the answers, failed ones included.
  nlohmann::json images() { return backend.control("GET", "/__control/images"); }
  FakeBackend backend;
  QTemporaryDir cacheDir;
};

TEST_F(TicketImageCacheBackendTest, PreCachingRunsTwoAtATimeAndDecodesAtTheWidth) {
  // Slow answers keep a request open long enough for a second one to overlap with it, which the
  // order of the events then shows.
  backend.postControl("/__control/images", {{"slowMs", 80}});
  const QStringList urls{url("p1"), url("p2"), url("p3"), url("p4"), url("p5")};
  runTask(TicketImageCache::precacheNetworkImages(urls, 32));
  const auto events = images()["events"];
  std::vector<std::string> seen;
  for (const auto& e : events) seen.push_back(e.get<std::string>());
  // Both of a batch start before either ends; the next batch starts after both ended.
  auto at = [&](const std::string& e) { return std::find(seen.begin(), seen.end(), e) - seen.begin(); };
  // Five pictures with a start and an end each.
  ASSERT_EQ(seen.size(), 10u) << events.dump();
  // Five pictures make batches of two, two and one, so p3 opens the second batch and p5 the third.
  for (const auto& [a, b, next] : {std::tuple{"p1", "p2", "p3"}, std::tuple{"p3", "p4", "p5"}}) {
    const std::string sa = std::string("start:") + a, sb = std::string("start:") + b;
    // Two requests overlap exactly when the later start comes before the earlier end. The order
    // inside a batch is left open, since either may start or end first.
    EXPECT_LT(std::max(at(sa), at(sb)), std::min(at(std::string("end:") + a), at(std::string("end:") + b)));
    EXPECT_GT(at(std::string("start:") + next), std::max(at(std::string("end:") + a), at(std::string("end:") + b)));
  }
  // The 64 x 48 picture sits in memory at 32 x 24.
  const QImage hit = TicketImageCache::cached(url("p5"), 32);
  EXPECT_EQ(hit.size(), QSize(32, 24));
  // The width is part of what is remembered: the picture kept at 32 is no answer to a request for
  // the full size.
  EXPECT_TRUE(TicketImageCache::cached(url("p5"), std::nullopt).isNull());
  // Nothing to do for an empty list or a path.
  runTask(TicketImageCache::precacheNetworkImages({}, 32));
  runTask(TicketImageCache::precacheNetworkImages({"/tmp/x.png"}, 32));
  // Still the ten events from before, so neither call reached the backend.
  EXPECT_EQ(images()["events"].size(), 10u);
}

// One load makes up to four attempts, the first and three retries. network passes the last failure
// on to its caller, while precacheNetworkImage swallows it.
TEST_F(TicketImageCacheBackendTest, RetriesThreeTimesThenFailsAndNeverFailsAPreCache) {
  backend.postControl("/__control/images", {{"failNext", 3}});
  const QImage image = runTask(TicketImageCache::network(url("r1"), 16));
  EXPECT_EQ(image.width(), 16);
  // Three failed answers and the one that worked.
  EXPECT_EQ(images()["served"], 4);
  backend.postControl("/__control/images", {{"failNext", 10}});
  EXPECT_ANY_THROW(runTask(TicketImageCache::network(url("r2"), 16)));
  // All four attempts for r2 fail, which takes the count from 4 to 8.
  EXPECT_EQ(images()["served"], 8);
  // Six of the ten ordered failures are left, more than the four attempts this picture gets, so it
  // cannot succeed. The call must still return normally and leave nothing in memory.
  runTask(TicketImageCache::precacheNetworkImage(url("r3"), 16));
  EXPECT_TRUE(TicketImageCache::cached(url("r3"), 16).isNull());
}

// Whatever is not a readable regular file gives a null image, not an exception. The device matters
// most: reading it would never reach an end.
TEST(TicketImageCacheLocalTest, OnlyRegularImageFilesAreRead) {
  QTemporaryDir dir;
  QImage picture(100, 50, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString file = dir.filePath("a.png");
  ASSERT_TRUE(picture.save(file));
  // The height follows the width: 100 x 50 at width 40 becomes 40 x 20.
  EXPECT_EQ(runTask(TicketImageCache::local(file, 40)).size(), QSize(40, 20));
  EXPECT_TRUE(runTask(TicketImageCache::local(dir.path(), 40)).isNull());
  EXPECT_TRUE(runTask(TicketImageCache::local("/dev/zero", 40)).isNull());
  EXPECT_TRUE(runTask(TicketImageCache::local(dir.filePath("missing.png"), 40)).isNull());
}

// Hands back the paths a test put in, as the file dialog would.
class ScriptedPicker : public TicketAttachmentPicker {
 public:
  // Only records the limit and does not apply it, so that a test can hand over more pictures than
  // the page asked for.
  QCoro::Task<QStringList> pickImages(QWidget*, int limit) override {
    lastLimit = limit;
    QStringList out = next;
    co_return out;
  }
  // mid gives an empty list when nothing was put in, which is also what a cancelled choice looks
  // like.
  QCoro::Task<QStringList> pickImage(QWidget*) override {
    QStringList out = next.mid(0, 1);
    co_return out;
  }
  QStringList next;
  int lastLimit = 0;
};

// Opens the real chat page over the fake backend, with the file dialog and the image preview
// replaced by members that a test fills in before it acts.
class ChatDetailTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    TicketImageCache::setDiskCacheDirectory(cacheDir.path());
    TicketBackendTest::SetUp();
  }
  // The page was built on the container, so it goes before the base fixture is torn down. The
  // animation switch and the date language are put back because later tests in the process share
  // them.
  void TearDown() override {
    closePage();
    TicketBackendTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    DateTimeFormatter::setDefaultLanguage("en");
  }
  // The page is given the fixture's own picker, so a test can change what it returns at any time,
  // even after the page is open.
  std::vector<ProviderOverride> extraOverrides() override {
    return {ticketAttachmentPickerProvider.overrideWith(
        [this](Ref) -> std::shared_ptr<TicketAttachmentPicker> { return picker; })};
  }
  // The stored preference, the theme and the date formatter each hold their own language, so all
  // three are changed together; otherwise a page could mix two languages.
  void setLocale(AppLocale locale) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    DateTimeFormatter::setDefaultLanguage(locale == AppLocale::zhHans ? "zh" : "en");
  }
  // Replaces the page that is open. The width picks the form: 420 gives the compact one, 1280 the
  // desktop one, with the border at 960. The returned page belongs to host and is valid until the
  // next open or closePage.
  ChatDetailPage* open(std::int64_t id, QSize size) {
    closePage();
    host = new QWidget();
    setProviderScope(host, container.get());
    host->resize(size);
    ChatDetailActions a;
    a.onHelpCentre = [this] { ++helpCentre; };
    a.onTicketList = [this] { ++ticketList; };
    // Takes the place of the preview: it notes the paths it was opened with and answers at once
    // with senderAnswer.
    a.openImageSender = [this](QStringList paths) -> QCoro::Task<std::optional<QStringList>> {
      senderOpenedWith = paths;
      co_return senderAnswer;
    };
    page = new ChatDetailPage(*container, id, a, size.width() >= 960, host);
    page->resize(size);
    host->show();
    settle();
    return page;
  }
  // Deleting host deletes the page as its child, so both pointers are cleared together. Deleting
  // null does nothing, which lets open call this first. The short run of the event loop afterwards
  // lets work that is still queued finish.
  void closePage() {
    delete host;
    host = nullptr;
    page = nullptr;
    pumpUntil([] { return false; }, 20);
  }
  // The condition is never true, so the event loop runs for the whole time given. For steps that
  // have no state to wait for; where there is one, settleUntil ends sooner and reports a timeout.
  void settle(int ms = 60) { pumpUntil([] { return false; }, ms); }
  bool settleUntil(const std::function<bool()>& p) { return pumpUntil(p, 4000); }
  // Sees only the rows the list has built, not each message of the ticket. Rows that are not
  // bubbles, such as the compact form's header, drop out through the cast.
  std::vector<ChatBubble*> bubbles() const {
    std::vector<ChatBubble*> out;
    if (!page || !page->list()) return out;
    for (const auto& [i, w] : page->list()->built())
      if (auto* b = dynamic_cast<ChatBubble*>(w)) out.push_back(b);
    return out;
  }
  // The newest message as long as built() walks in index order and the list has built its last
  // row. Ask again after each wait, since a bubble can be replaced when the ticket changes.
  ChatBubble* lastBubble() const {
    auto all = bubbles();
    return all.empty() ? nullptr : all.back();
  }
  // Leaves a picture for a person to look at; no test compares it.
  void grab(const QString& name) { host->grab().save(chatPngDir() + "/" + name + ".png"); }
  // Fills the backend and also fetches the ticket into the service, so that a page opened next
  // finds it stored. A test about the first load calls setTickets alone instead.
  void storeTicket(const nlohmann::json& state) {
    setTickets(state);
    ASSERT_TRUE(runTask(container->read(ticketServiceProvider)->refresh()).isSuccess());
  }
  // Sends with a real key press on the input, so that the page's own key handling is part of the
  // test.
  void typeAndSubmit(const QString& text) {
    page->setInputText(text);
    QWidget* field = page->input();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
  }

  QTemporaryDir cacheDir;
  std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
  QWidget* host = nullptr;
  ChatDetailPage* page = nullptr;
  int helpCentre = 0, ticketList = 0;
  QStringList senderOpenedWith;
  // No value means that the user went back from the preview; a list means that these pictures were
  // kept and are to be sent.
  std::optional<QStringList> senderAnswer;
};

// Two runs of two: the user at 10:00 and 10:02, support at 10:30 and 10:31. The next ids start
// well above those in use, so a new reply cannot collide with a message that is already there.
nlohmann::json conversation(long long id) {
  return {{"tickets",
           nlohmann::json::array({ticketJson(id,
                                             {ticketMessageJson(11, "USER", "2024-05-01T10:00:00Z"),
                                              ticketMessageJson(12, "USER", "2024-05-01T10:02:00Z"),
                                              ticketMessageJson(13, "SUPPORT", "2024-05-01T10:30:00Z"),
                                              ticketMessageJson(14, "SUPPORT", "2024-05-01T10:31:00Z")})})},
          {"nextTicketId", 100},
          {"nextMessageId", 500}};
}

// A ticket missing from the store means "not fetched yet" until the backend has been asked. Only
// when the backend lacks it too does the page show and log an error.
TEST_F(ChatDetailTest, AnUncachedTicketLoadsInsteadOfStayingAnErrorAndAMissingOneErrs) {
  setTickets(conversation(7));
  // Nothing stored yet: loading while the fetch runs, then the chat.
  open(7, {420, 860});
  // The event loop has already run inside open, so loading and chat are both fine here.
  EXPECT_NE(page->pageCase(), "error");
  ASSERT_TRUE(settleUntil([&] { return page->pageCase() == "chat"; })) << logs->all().toStdString();
  EXPECT_EQ(bubbles().size(), 4u);
  EXPECT_EQ(logs->count("Error watching ticket: "), 0);
  // A ticket the backend does not have either ends in the error page.
  open(8, {420, 860});
  ASSERT_TRUE(settleUntil([&] { return page->pageCase() == "error"; }));
  auto* error = page->findChild<QLabel*>("chat_detail_error");
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->text().startsWith("Error: "));
  EXPECT_EQ(logs->count("Error watching ticket: "), 1);
}

// The form follows the width of an open page, so a resize rebuilds it in place and the draft has
// to survive that.
TEST_F(ChatDetailTest, BothFormsShowRunsAndSwitchAtNineSixtyKeepingTheText) {
  storeTicket(conversation(7));
  open(7, {420, 860});
  ASSERT_TRUE(settleUntil([&] { return page->pageCase() == "chat"; }));
  // Compact: the submission header is item 0.
  EXPECT_TRUE(page->list()->item(0)->objectName() == "chat_submission_header");
  auto all = bubbles();
  ASSERT_EQ(all.size(), 4u);
  // Bubbles 0 and 1 are the user's run, 2 and 3 the support run. The header stands on the first of
  // a run and the support avatar on the last.
  EXPECT_TRUE(all[0]->params().isFirstInGroup && !all[0]->params().isLastInGroup);
  EXPECT_TRUE(all[1]->params().isLastInGroup);
  EXPECT_EQ(all[0]->findChildren<QLabel*>("chat_header").size(), 1);
  EXPECT_EQ(all[1]->findChildren<QLabel*>("chat_header").size(), 0);
  EXPECT_EQ(all[3]->findChildren<QWidget*>("chat_support_avatar").size(), 1);
  EXPECT_EQ(all[2]->findChildren<QWidget*>("chat_support_avatar").size(), 0);
  grab("chat_runs_420x860_en");
  page->setInputText("draft");
  // The host has no layout, so the page does not follow it and is resized by hand.
  host->resize(1280, 800);
  page->resize(1280, 800);
  settle();
  ASSERT_TRUE(page->isDesktop());
  EXPECT_TRUE(page->findChild<QWidget*>("desktop_ticket_chat_breadcrumb"));
  EXPECT_TRUE(page->findChild<QWidget*>("desktop_ticket_composer"));
  EXPECT_EQ(page->inputText(), "draft");
  EXPECT_EQ(bubbles().size(), 4u);  // no header item on desktop
  grab("chat_runs_1280x800_en");
  {
    // The composer's shadow falls 8 right and fades out: never cut off square.
    auto* composer = page->findChild<QWidget*>("desktop_ticket_composer");
    const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect at(composer->mapTo(page, QPoint(0, 0)), composer->size());
    const int y = at.center().y();
    // Starts at the first column past the composer, as right() is still inside it. The end is
    // clipped to the last column of the picture so that reading x + 1 below stays within it.
    const int from = at.right() + 1, to = std::min(at.right() + 28, shot.width() - 1);
    ASSERT_LT(from, to);
    EXPECT_LT(qRed(shot.pixel(from + 3, y)), 255) << "no shadow right of the composer";
    int step = 0;
    // Finds the largest change between neighbouring columns. A shadow that fades out changes by a
    // few levels at a time, while one cut off would show as a single large jump.
    for (int x = from; x < to; ++x) step = std::max(step, std::abs(qRed(shot.pixel(x + 1, y)) - qRed(shot.pixel(x, y))));
    EXPECT_LE(step, 3);
  }
  setLocale(AppLocale::zhHans);
  settle();
  grab("chat_runs_1280x800_zh_hans");
  host->resize(420, 860);
  page->resize(420, 860);
  settle();
  grab("chat_runs_420x860_zh_hans");
  setLocale(AppLocale::en);
}

// A reply lives first as a local message with a negative id and a status, and is then replaced by
// the server's copy, which has neither.
TEST_F(ChatDetailTest, EnterSendsTheTrimmedTextAFailureShowsAndResendReplacesIt) {
  storeTicket(conversation(7));
  open(7, {420, 860});
  ASSERT_TRUE(settleUntil([&] { return page->pageCase() == "chat"; }));
  // Blank text sends nothing and stays.
  typeAndSubmit("  \n ");
  EXPECT_EQ(page->inputText(), "  \n ");
  // The reply fails: the field is empty at once, the local message fails.
  backend.script("POST", "/api/v1/private/tickets/7/replies", 500, {{"message", "boom"}});
  typeAndSubmit("  hello  ");
  // Checked with no wait in between: the field is emptied on sending and does not wait for the
  // answer.
  EXPECT_EQ(page->inputText(), "");
  ASSERT_TRUE(settleUntil([&] {
    auto* b = lastBubble();
    return b && b->params().localStatus == TicketMessageLocalStatus::sendFailed;
  })) << logs->all().toStdString();
  auto* failed = lastBubble();
  EXPECT_EQ(failed->params().content, "hello");
  EXPECT_TRUE(failed->findChild<QWidget*>("chat_send_failed"));
  EXPECT_TRUE(failed->findChild<QWidget*>("chat_retry"));
  EXPECT_EQ(logs->count("Reply by user failed: "), 1);
  EXPECT_FALSE(toastHost->shown.empty());
  grab("chat_failed_message_420x860_en");
  // Kept as a number because the bubble may be gone after the resend, when the id is compared
  // again.
  const auto failedId = failed->property("messageId").toLongLong();
  EXPECT_LT(failedId, 0);
  // Resend (through the 100 ms debouncer): the failed one goes, the server's copy comes.
  QTest::mouseClick(failed->findChild<QWidget*>("chat_retry"), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] {
    auto* b = lastBubble();
    return b && !b->params().localStatus && b->params().content == "hello";
  })) << logs->all().toStdString();
  for (auto* b : bubbles()) EXPECT_NE(b->property("messageId").toLongLong(), failedId);
  // The failed attempt and the resend. The body of the last one shows that the trimmed text was
  // sent, not what was typed.
  const auto replies = requestsTo("POST", "/api/v1/private/tickets/7/replies");
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(replies.back()["body"].get<std::string>())["content"], "hello");
}

// Follows the pictures from the picker through the preview to the reply. The limit is checked on
// what the picker returns, since the picker may not keep to it.
TEST_F(ChatDetailTest, ImagesGoThroughTheSenderViewAndSixPickedAreRefused) {
  storeTicket(conversation(7));
  open(7, {420, 860});
  ASSERT_TRUE(settleUntil([&] { return page->pageCase() == "chat"; }));
  QTemporaryDir files;
  QStringList six;
  for (int i = 0; i < 6; ++i) {
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(i * 50, 200, 230));
    six << files.filePath(QStringLiteral("p%1.png").arg(i));
    img.save(six.back());
  }
  // A picker that ignores the limit: a toast, no preview.
  picker->next = six;
  runTask(page->handleImagePick());
  EXPECT_EQ(picker->lastLimit, 5);
  EXPECT_TRUE(senderOpenedWith.isEmpty());
  ASSERT_FALSE(toastHost->shown.empty());
  EXPECT_EQ(toastHost->shown.back().text, "You can select up to 5 images");
  // Going back from the preview sends nothing.
  picker->next = six.mid(0, 5);
  senderAnswer.reset();
  runTask(page->handleImagePick());
  EXPECT_EQ(senderOpenedWith, six.mid(0, 5));
  // Nothing is uploaded before the user confirms in the preview.
  EXPECT_TRUE(requestsTo("POST", "/api/v1/private/images").empty());
  // Three kept: one reply with three images, shown as one local message first.
  senderAnswer = six.mid(0, 3);
  // Left running and not waited for, so that the sending state can be seen before the reply is
  // through.
  page->handleImagePick();

  ASSERT_TRUE(settleUntil([&] {
    auto* b = lastBubble();
    return b && b->params().localStatus == TicketMessageLocalStatus::sending;
  })) << logs->all().toStdString();
  EXPECT_EQ(lastBubble()->params().images, six.mid(0, 3));
  EXPECT_EQ(lastBubble()->findChildren<QWidget*>("chat_image_sending").size(), 3u);
  // Only improves the picture saved below, so its result is not checked. It also ends when the
  // message has been sent already. Without a bubble or thumbnail the first condition is true, so
  // the later ones touch no null pointer.
  pumpUntil([&] {
    auto* w = lastBubble() ? lastBubble()->findChild<QWidget*>("ticket_image_thumbnail") : nullptr;
    auto* thumb = dynamic_cast<TicketImageThumbnail*>(w);
    return !thumb || thumb->hasPicture() || !lastBubble()->params().localStatus;
  }, 2000);
  grab("chat_sending_image_420x860_en");
  ASSERT_TRUE(settleUntil([&] {
    auto* b = lastBubble();
    return b && !b->params().localStatus && b->params().images.size() == 3;
  })) << logs->all().toStdString();
  // The server copies show the sent files while they load.
  const auto fallbacks = lastBubble()->params().imageFallbacks;
  ASSERT_EQ(fallbacks.size(), 3u);
  EXPECT_EQ(fallbacks[0], std::optional<QString>(six[0]));
  EXPECT_EQ(fallbacks[2], std::optional<QString>(six[2]));
}

// A path is shown as a file only in a message written on this machine. The same text from the
// server must not make the app read from the user's disk.
TEST_F(ChatDetailTest, ServerEntriesThatAreNotHttpAreNeverReadAsFiles) {
  QTemporaryDir files;
  const QString local = files.filePath("secret.png");
  // A real picture, so that the path would load if it were read; a missing file would fail either
  // way and prove nothing.
  QImage(20, 20, QImage::Format_RGB32).save(local);
  auto state = conversation(7);
  // The fourth message, from support, gets the path first and a proper URL second. The URL shows
  // that the rest of the message still loads.
  state["tickets"][0]["messages"][3]["images"] = {local.toStdString(), backend.baseUrl().toStdString() + "/images/ok.png"};
  storeTicket(state);
  open(7, {1280, 800});
  ASSERT_TRUE(settleUntil([&] { return page->pageCase() == "chat"; }));
  auto* b = lastBubble();
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->params().localImagesAllowed);
  std::vector<TicketImageThumbnail*> thumbs;
  for (auto* w : b->findChildren<QWidget*>("ticket_image_thumbnail"))
    thumbs.push_back(dynamic_cast<TicketImageThumbnail*>(w));
  ASSERT_EQ(thumbs.size(), 2u);
  ASSERT_TRUE(settleUntil([&] { return thumbs[1]->shows() == TicketImageThumbnail::Shows::network; }));
  EXPECT_EQ(thumbs[0]->shows(), TicketImageThumbnail::Shows::failed);
  EXPECT_EQ(thumbs[1]->cacheWidth(), 80);
}

TEST_F(ChatDetailTest, SenderViewPictures) {
  QTemporaryDir files;
  QStringList paths;
  for (int i = 0; i < 3; ++i) {
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(40 + i * 90, 170, 220));
    paths << files.filePath(QStringLiteral("s%1.png").arg(i));
    img.save(paths.back());
  }
  for (const auto& [locale, suffix] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale);
    for (QSize size : {QSize(420, 860), QSize(1280, 800)}) {
      closePage();
      host = new QWidget();
      setProviderScope(host, container.get());
      host->resize(size);
      auto* view = new ImageSenderView(*container, paths, {}, host);
      view->resize(size);
      host->show();
      // All pictures start out selected, so one toggle on the second leaves two.
      view->showImage(1);
      view->toggleSelection();
      EXPECT_EQ(view->selectedPaths().size(), 2);
      // The picture in view is read in the background.
      ASSERT_TRUE(pumpUntil([&] { return view->pages()->page()->state() == GalleryImagePage::State::loaded; }));
      // Named in full because the fixture's own settle would otherwise hide the one in the
      // namespace.
      test::settle();
      grab(QStringLiteral("sender_view_%1x%2_%3").arg(size.width()).arg(size.height()).arg(suffix));
    }
  }
  setLocale(AppLocale::en);
}

TEST(ChatBubbleLayoutTest, FailedAndSendingMessagesShowTheirMarksInBothForms) {
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  const auto t = buildTranslations(AppLocale::en);
  struct Case {
    bool desktop;
    QString content;
    int images;
    TicketMessageLocalStatus status;
    // How many resend marks, failure notes and sending veils the bubble must hold. On desktop a
    // failed message with both text and images has two resend marks but one note; a message being
    // sent has one veil for each image.
    int retries, errors, veils;
  };
  const Case cases[] = {
      {false, "text", 0, TicketMessageLocalStatus::sendFailed, 1, 1, 0},
      {false, "", 2, TicketMessageLocalStatus::sendFailed, 1, 1, 0},
      {false, "text", 2, TicketMessageLocalStatus::sendFailed, 1, 1, 0},
      {true, "text", 2, TicketMessageLocalStatus::sendFailed, 2, 1, 0},
      {false, "", 3, TicketMessageLocalStatus::sending, 0, 0, 3},
      {true, "", 3, TicketMessageLocalStatus::sending, 0, 0, 3},
  };
  for (const auto& c : cases) {
    QWidget host;
    ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    ChatBubbleParams p;
    p.isUser = true;
    p.content = c.content;
    p.desktop = c.desktop;
    for (int i = 0; i < c.images; ++i) p.images << QStringLiteral("/tmp/none%1.png").arg(i);
    p.localStatus = c.status;
    p.localImagesAllowed = true;
    int opened = 0;
    // Counts openings so that the click below can show that a picture of a failed or unsent
    // message does not open.
    p.onOpenImage = [&](int) { ++opened; };
    auto* b = new ChatBubble(p, *t, &host);
    EXPECT_EQ(b->findChildren<QWidget*>("chat_retry").size(), c.retries) << c.desktop << c.content.size() << c.images;
    EXPECT_EQ(b->findChildren<QWidget*>("chat_send_failed").size(), c.errors);
    EXPECT_EQ(b->findChildren<QWidget*>("chat_image_sending").size(), c.veils);
    if (c.images) {
      QTest::mouseClick(b->findChild<QWidget*>("chat_image_0"), Qt::LeftButton);
      EXPECT_EQ(opened, 0);
    }
  }
  // The resend mark is announced in the reader's language.
  {
    const auto zh = buildTranslations(AppLocale::zhHans);
    QWidget host;
    ChatBubbleParams p;
    p.isUser = true;
    p.content = "text";
    p.localStatus = TicketMessageLocalStatus::sendFailed;
    auto* b = new ChatBubble(p, *zh, &host);
    auto* status = b->findChild<QWidget*>("chat_status_failed");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->findChild<QWidget*>("chat_retry"), nullptr);
    EXPECT_EQ(status->findChild<QWidget*>("chat_retry")->accessibleName(), QString::fromUtf8("重试"));
  }
  // Five server images on desktop: a grid 256 wide.
  QWidget host;
  ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  ChatBubbleParams p;
  p.isSupport = true;
  p.desktop = true;
  for (int i = 0; i < 5; ++i) p.images << QStringLiteral("http://127.0.0.1:9/%1.png").arg(i);
  auto* b = new ChatBubble(p, *t, &host);
  ASSERT_TRUE(b->findChild<QWidget*>("chat_image_grid"));
  EXPECT_EQ(b->findChild<QWidget*>("chat_image_grid")->width(), 256);
}

TEST(ImageSenderViewTest, DeselectingAllGreysOutSendAndReselectingMovesToTheEnd) {
  // Declared before host and so destroyed after it: the view, a child of host, never outlives the
  // container it was given.
  auto container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{});
  QWidget host;
  ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  std::optional<QStringList> sent;
  ImageSenderActions a;
  a.onSend = [&](QStringList s) { sent = s; };
  auto* view = new ImageSenderView(*container, {"/a.png", "/b.png", "/c.png"}, a, &host);
  host.resize(420, 860);
  view->resize(420, 860);
  EXPECT_EQ(view->sendLabel(), "Send (3)");
  auto* mark = view->findChild<QWidget*>("image_sender_mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->accessibleName(), "Selected");
  // All three start out selected, so this round of toggles deselects each of them.
  for (int i = 0; i < 3; ++i) {
    view->showImage(i);
    view->toggleSelection();
  }
  EXPECT_FALSE(view->sendEnabled());
  EXPECT_EQ(view->sendLabel(), "Send ");
  EXPECT_EQ(mark->accessibleName(), "Not selected");
  view->tapSend();
  // Longer than the 100 ms in which taps are merged, so a send that was merely delayed would have
  // shown by now.
  pumpUntil([] { return false; }, 200);
  EXPECT_FALSE(sent);
  // Pictures are sent in the order in which they were selected, not in page order: selecting 1, 2,
  // 0 gives b, c, a.
  for (int i : {1, 2, 0}) {
    view->showImage(i);
    view->toggleSelection();
  }
  // Taps within 100 ms send once.
  view->tapSend();
  view->tapSend();
  pumpUntil([&] { return sent.has_value(); }, 1000);
  ASSERT_TRUE(sent);
  EXPECT_EQ(*sent, (QStringList{"/b.png", "/c.png", "/a.png"}));

  // The mark is announced in the reader's language.
  auto zh =
      std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{translationsProvider.overrideWith(
          [](Ref) { return std::shared_ptr<const Translations>(buildTranslations(AppLocale::zhHans)); })});
  auto* zhView = new ImageSenderView(*zh, {"/a.png"}, {}, &host);
  auto* zhMark = zhView->findChild<QWidget*>("image_sender_mark");
  ASSERT_NE(zhMark, nullptr);
  EXPECT_EQ(zhMark->accessibleName(), QString::fromUtf8("已选择"));
  zhView->toggleSelection();
  EXPECT_EQ(zhMark->accessibleName(), QString::fromUtf8("未选择"));
  // zh is declared after host and is destroyed before it, so this view has to go by hand before
  // its container does.
  delete zhView;
}

TEST(ImageSenderViewTest, PagesSwipeAndZoomWithinTheirBoundsAndTheMarkFollowsThePage) {
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
  auto container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{});
  QTemporaryDir files;
  QStringList paths;
  for (int i = 0; i < 3; ++i) {
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(i * 100, 180, 220));
    paths << files.filePath(QStringLiteral("p%1.png").arg(i));
    img.save(paths.back());
  }
  QWidget host;
  ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  host.resize(420, 860);
  auto* view = new ImageSenderView(*container, paths, {}, &host);
  view->resize(420, 860);
  host.show();
  QApplication::processEvents();
  ImageGalleryView* pages = view->pages();
  ASSERT_NE(pages, nullptr);
  auto* title = view->findChild<QLabel*>("image_sender_title");
  // A drag past half the width turns the page; the title and the mark follow.
  struct Swipe {
    int from, to;
    int index;
    QString title;
  };
  // Half of the 420 wide view is 210. From 350 to 60 is 290 to the left and turns to the second
  // page, from 350 to 300 is only 50 and springs back, and from 60 to 350 is 290 to the right and
  // returns to the first.
  for (const Swipe& sw : {Swipe{350, 60, 1, "2/3"}, Swipe{350, 300, 1, "2/3"}, Swipe{60, 350, 0, "1/3"}}) {
    SCOPED_TRACE(std::to_string(sw.from) + "->" + std::to_string(sw.to));
    GalleryImagePage* page = pages->page();
    // Gives a fixed point of the gallery in the page's own coordinates. It is worked out anew for
    // each event, because the page may move under the pointer during the drag.
    auto at = [&](int x) { return page->mapFrom(pages, QPoint(x, 300)); };
    QTest::mousePress(page, Qt::LeftButton, {}, at(sw.from));
    QTest::mouseMove(page, at(sw.to));
    QTest::mouseRelease(page, Qt::LeftButton, {}, at(sw.to));
    EXPECT_EQ(view->currentIndex(), sw.index);
    EXPECT_EQ(pages->currentIndex(), sw.index);
    EXPECT_EQ(title->text(), sw.title);
  }
  // The view's own step slides the pages too; the mark acts on the page in view.
  view->showImage(2);
  EXPECT_EQ(pages->currentIndex(), 2);
  QTest::keyClick(pages, Qt::Key_Left);
  EXPECT_EQ(view->currentIndex(), 1);
  // The key led back to the second page, so the toggle takes out that picture and leaves the first
  // and the third.
  view->toggleSelection();
  EXPECT_EQ(view->selectedPaths(), (QStringList{paths[0], paths[2]}));
  // Zoom: 0.5 to 3, giving way to 0.4 and 3.5 and springing back.
  ASSERT_TRUE(pumpUntil([&] { return pages->page()->state() == GalleryImagePage::State::loaded; }));
  struct Zoom {
    double factor;
    double stretched, settled;
  };
  // The last step goes from 0.5 to 1, inside the bounds: it stays.
  for (const Zoom& z : {Zoom{100, 3.5, 3.0}, Zoom{0.0001, 0.4, 0.5}, Zoom{2.0, 1.0, 1.0}}) {
    SCOPED_TRACE(z.factor);
    GalleryImagePage* page = pages->page();
    page->zoomBy(z.factor);
    // Read before the event loop runs again, while the scale is still at its stretched value.
    EXPECT_DOUBLE_EQ(page->scale(), z.stretched);
    EXPECT_TRUE(pumpUntil([&] { return page->scale() == z.settled; }, 2000));
  }
  // The bar is the view's own: the gallery shows none of its chrome.
  EXPECT_FALSE(pages->findChild<QWidget*>("image_gallery.title")->isVisibleTo(pages));
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
}

}  // namespace
}  // namespace zorva::test
