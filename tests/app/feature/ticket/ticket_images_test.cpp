/*
 * Checks ticket image uploads at three levels: the controller's list, the tile grid, and the
 * ticket form that sends the ids. Images are small files made for each test, the picker is
 * replaced by a recording one, and the backend's answers are scripted before the call that needs
 * them. The controller's list is shared state in the provider container, so uploads started
 * through the controller also show up in a page opened later. Delayed answers hold an upload in
 * progress while the test inspects or changes the list, and the pending task is then run to its
 * end.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "components/upload/zorva_upload_picture.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/locale_preferences.h"
#include "core/theme/app_theme.h"
#include "feature/ticket/presentation/controller/image_upload_controller.h"
#include "feature/ticket/presentation/controller/ticket_controller.h"
#include "feature/ticket/presentation/image/ticket_attachment_picker.h"
#include "feature/ticket/presentation/image/ticket_image_uploader.h"
#include "feature/ticket/presentation/view/create_ticket_page.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/ui/provider_scope.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// Builds the backend's answer with one image per id, in the given order. The order matters, as ids
// are handed to the uploaded files by position; fewer ids than files makes a partial answer.
nlohmann::json imageAnswer(std::vector<int> ids) {
  nlohmann::json images = nlohmann::json::array();
  for (int id : ids)
    images.push_back({{"createdAt", "2024-06-01T00:00:00Z"}, {"id", id}, {"imageType", "TICKET"},
                      {"imageUrl", "http://127.0.0.1:9/" + std::to_string(id) + ".png"}, {"userId", 42}});
  return {{"images", images}};
}

// A rebuild hands its old tiles to deleteLater, and a pump does not run
// deferred deletes: without this a lookup may meet a tile already replaced.
void dropReplacedTiles() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Stands in for the system's file dialog: it answers at once with the prepared paths and records
// which kind of pick was asked for, including the limit.
class PickingPicker : public TicketAttachmentPicker {
 public:
  // The limit is recorded but not applied to the result, so a test can hand back any number of
  // files. The prepared list stays set for later calls.
  QCoro::Task<QStringList> pickImages(QWidget*, int limit) override {
    calls.push_back("several:" + std::to_string(limit));
    QStringList out = next;
    co_return out;
  }
  QCoro::Task<QStringList> pickImage(QWidget*) override {
    calls.push_back("single");
    // Cuts the prepared list to one path at most; an empty list stays empty, which acts like a
    // cancelled dialog.
    QStringList out = next.mid(0, 1);
    co_return out;
  }
  QStringList next;
  std::vector<std::string> calls;
};

class TicketImagesTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    TicketBackendTest::SetUp();
    // Eight files are more than the five a ticket takes, so a single pick can overflow the limit.
    // Hues of i * 40 run from 0 to 280 and stay distinct, which makes the tiles easy to tell apart
    // in the pictures.
    for (int i = 0; i < 8; ++i) {
      QImage img(120, 90, QImage::Format_RGB32);
      img.fill(QColor::fromHsv(i * 40, 160, 230));
      files << files_.filePath(QStringLiteral("pic%1.png").arg(i));
      img.save(files.back());
    }
    // Holds the auto-disposed list for the test.
    keep = container->listen(imageUploadControllerProvider, [](const auto&, const auto&) {});
  }
  // The page goes first, then the subscription that kept the list alive, and then the base class's
  // state that both were made from.
  void TearDown() override {
    delete host;
    host = nullptr;
    keep.cancel();
    TicketBackendTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  // The provider hands out the fixture's own picker, so the paths a test sets and the calls it
  // reads belong to the object the uploader uses.
  std::vector<ProviderOverride> extraOverrides() override {
    return {ticketAttachmentPickerProvider.overrideWith(
        [this](Ref) -> std::shared_ptr<TicketAttachmentPicker> { return picker; })};
  }
  std::shared_ptr<ImageUploadController> controller() {
    return container->read(imageUploadControllerProvider.notifier());
  }
  std::vector<ImageUploadModel> list() { return container->read(imageUploadControllerProvider); }
  // Describes each image as file name and state, in list order, such as "pic0:101" or
  // "pic2:failed". The id is dereferenced in the last branch, after uploading and failed have been
  // ruled out.
  std::vector<std::string> states() {
    std::vector<std::string> out;
    for (const auto& m : list())
      out.push_back(QFileInfo(m.localPath).baseName().toStdString() + ":" +
                    (m.uploading() ? "uploading" : m.failed() ? "failed" : std::to_string(*m.backendAssetsID)));
    return out;
  }
  // Counts every upload request since the test began, so a check for no new request compares it
  // with a value taken before.
  int uploads() { return int(requestsTo("POST", "/api/v1/private/images").size()); }

  QTemporaryDir files_;
  QStringList files;
  std::shared_ptr<PickingPicker> picker = std::make_shared<PickingPicker>();
  Subscription keep;
  QWidget* host = nullptr;
};

TEST_F(TicketImagesTest, PicksAreDedupedCappedAtFiveAndResultsAppliedByPath) {
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({101, 102, 103}));
  // Four paths with one repeated leave three files, and the three ids are given to them in pick
  // order.
  runTask(controller()->handlePickImages({files[0], files[1], files[1], files[2]}));
  EXPECT_EQ(states(), (std::vector<std::string>{"pic0:101", "pic1:102", "pic2:103"}));
  // 3 present, 7 picked (one already present): the first two new ones are added.
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({104, 105}));
  // Known files are dropped before the limit is applied. Without pic0 and pic2 the pick leaves
  // pic3 to pic7, and 5 - 3 = 2 places take pic3 and pic4. With the limit first, pic0 would use up
  // a place and pic4 would be lost.
  runTask(controller()->handlePickImages({files[0], files[3], files[4], files[5], files[6], files[7], files[2]}));
  EXPECT_EQ(states(), (std::vector<std::string>{"pic0:101", "pic1:102", "pic2:103", "pic3:104", "pic4:105"}));
  // Full: nothing more, no request.
  const int before = uploads();
  runTask(controller()->handlePickImages({files[6]}));
  EXPECT_EQ(uploads(), before);
  EXPECT_EQ(list().size(), 5u);
}

// Follows one list through a partial answer, a retry, a refused request and an unreadable file, so
// each step relies on the entries that the earlier ones left.
TEST_F(TicketImagesTest, TwoIdsForThreeFilesFailTheThirdAndRetryUploadsItAlone) {
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({7, 8}));
  runTask(controller()->handlePickImages({files[0], files[1], files[2]}));
  EXPECT_EQ(states(), (std::vector<std::string>{"pic0:7", "pic1:8", "pic2:failed"}));
  // Retrying an uploaded one does nothing.
  const int before = uploads();
  // Index 0 is already uploaded and index 9 does not exist. Both calls must end without a request
  // and without changing the list.
  runTask(controller()->retryUpload(0));
  runTask(controller()->retryUpload(9));
  EXPECT_EQ(uploads(), before);
  // The answer is held back so that the uploading state can be seen between the start of the retry
  // and its end.
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({9}), 1, 300);
  auto retry = controller()->retryUpload(2);
  // Checked before the task is run on: the retry marks the image as uploading as soon as it is
  // called, ahead of the backend's answer.
  EXPECT_EQ(states().back(), "pic2:uploading");
  runTask(std::move(retry));
  EXPECT_EQ(states().back(), "pic2:9");
  EXPECT_EQ(uploads(), before + 1);
  EXPECT_EQ(states(), (std::vector<std::string>{"pic0:7", "pic1:8", "pic2:9"}));
  // A failed request fails the whole batch, without a toast.
  backend.script("POST", "/api/v1/private/images", 500, {{"message", "boom"}});
  runTask(controller()->handlePickImages({files[3]}));
  EXPECT_EQ(states().back(), "pic3:failed");
  // Also the baseline for the last check: the single toast found there comes from the unreadable
  // file alone.
  EXPECT_TRUE(toastHost->shown.empty());
  // An unreadable file: logged, toasted, failed.
  runTask(controller()->handlePickImages({files_.filePath("missing.png")}));
  EXPECT_EQ(states().back(), "missing:failed");
  EXPECT_EQ(logs->count("Exception uploading images"), 1);
  EXPECT_EQ(toastHost->shown.size(), 1u);
}

TEST_F(TicketImagesTest, AnImageRemovedWhileUploadingStaysGone) {
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({1, 2}), 1, 300);
  auto upload = controller()->handlePickImages({files[0], files[1]});
  ASSERT_EQ(list().size(), 2u);
  // Removes pic0 while the request for both files is under way, which moves pic1 to index 0. Index
  // 7 is out of range and must be ignored.
  controller()->removeImage(0);
  controller()->removeImage(7);
  EXPECT_EQ(states(), (std::vector<std::string>{"pic1:uploading"}));
  runTask(std::move(upload));
  // pic1 receives 2, the second id, although it is now first in the list. Results find their image
  // by path; going by index would have given it 1.
  EXPECT_EQ(states(), (std::vector<std::string>{"pic1:2"}));
}

TEST_F(TicketImagesTest, TilesAreNamedByPositionAndTheAddTileFollowsTheCount) {
  host = new QWidget();
  setProviderScope(host, container.get());
  host->resize(420, 860);
  auto* uploader = new TicketImageUploader(*container, {}, host);
  uploader->resize(388, 400);
  host->show();
  // A tap of the add tile plays the light haptic, then opens the picker.
  auto* grid0 = dynamic_cast<ui::ZorvaUploadPicture*>(uploader->grid());
  ASSERT_TRUE(grid0 && grid0->addTile());
  pumpUntil([&] { return grid0->addTile()->isVisible(); }, 1000);
  const int played = container->read(hapticServiceProvider.notifier())->playedCount();
  // The prepared list is still empty, so this tap opens the picker without adding an image. The
  // count read just before makes the haptic check independent of earlier plays.
  QTest::mouseClick(grid0->addTile(), Qt::LeftButton, {}, grid0->addTile()->rect().center());
  ASSERT_TRUE(pumpUntil([&] { return !picker->calls.empty(); }, 3000));
  EXPECT_EQ(container->read(hapticServiceProvider.notifier())->playedCount(), played + 1);
  // Lets the tapped pick finish before add() starts the next one, so the two do not overlap.
  pumpUntil([] { return false; }, 60);
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({1, 2, 3, 4}));
  picker->next = {files[0], files[1], files[2], files[3]};
  runTask(uploader->add());
  // With no image yet all five places are free, and the picker is told so. After four images a
  // single place is left and the other picker is used.
  EXPECT_EQ(picker->calls.back(), "several:5");
  pumpUntil([] { return false; }, 60);
  dropReplacedTiles();
  auto* third = uploader->findChild<QWidget*>("ticket_upload_tile_2");
  ASSERT_TRUE(third);
  // Object names count from 0 while spoken names count from 1, so tile 2 is read out as image 3.
  EXPECT_EQ(third->accessibleName(), "Upload image 3");
  // One slot left: the single-image picker.
  backend.script("POST", "/api/v1/private/images", 500, {{"message", "boom"}});
  picker->next = {files[4]};
  runTask(uploader->add());
  EXPECT_EQ(picker->calls.back(), "single");
  pumpUntil([] { return false; }, 60);
  // Fetched again after the rebuilds, as the grid found at the start may have been replaced.
  auto* grid = dynamic_cast<ui::ZorvaUploadPicture*>(uploader->grid());
  ASSERT_TRUE(grid);
  // The fifth upload failed and still occupies its place, so the grid offers no further one.
  EXPECT_FALSE(grid->canAdd());
  dropReplacedTiles();
  auto* failed = dynamic_cast<ui::ZorvaUploadPictureTile*>(uploader->findChild<QWidget*>("ticket_upload_tile_4"));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->params().status, ui::ZorvaUploadPictureTileStatus::error);
  EXPECT_EQ(failed->params().caption, std::optional<QString>("pic4.png"));
}

TEST_F(TicketImagesTest, SubmitWaitsForImagesNamesTheFirstProblemAndSendsTheIdsInOrder) {
  // Starts the backend without tickets, so the ticket request found at the end can come from this
  // form alone.
  setTickets({{"tickets", nlohmann::json::array()}, {"nextTicketId", 100}, {"nextMessageId", 1}});
  host = new QWidget();
  setProviderScope(host, container.get());
  host->resize(420, 860);
  CreateTicketRoute route;
  route.referenceType = CreateTicketReferenceType::fromNewTicket;
  int created = 0;
  CreateTicketActions a;
  a.onCreated = [&](CreateTicketReferenceType) { ++created; };
  auto* page = new CreateTicketPage(*container, route, a, false, host);
  page->resize(420, 860);
  host->show();
  pumpUntil([] { return false; }, 60);
  // Type and description are valid from here on, so the images are the one thing that can stop a
  // submission.
  page->chooseType("Connection issues");
  page->description()->setPlainText("It drops");
  // A failed image before an uploading one: the failure speaks.
  backend.script("POST", "/api/v1/private/images", 500, {{"message", "boom"}});
  runTask(controller()->handlePickImages({files[0]}));
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({5}), 1, 400);
  auto slow = controller()->handlePickImages({files[1]});
  // The list now holds a failed pic0 and an uploading pic1. The message follows the first image
  // that is not ready, in list order.
  runTask(page->submit());
  ASSERT_FALSE(toastHost->shown.empty());
  EXPECT_EQ(toastHost->shown.back().text, "Some images failed to upload. Please try again.");
  pumpUntil([] { return false; }, 60);
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/create_ticket_failed_tile_420x860_en.png");
  // The uploading one first: it speaks.
  controller()->removeImage(0);
  runTask(page->submit());
  EXPECT_EQ(toastHost->shown.back().text, "Please wait for images to finish uploading");
  // Neither refused attempt may have sent anything. This makes the single request counted further
  // down the accepted submission.
  EXPECT_TRUE(requestsTo("POST", "/api/v1/private/tickets").empty());
  pumpUntil([] { return false; }, 60);
  host->grab().save(QCoreApplication::applicationDirPath() + "/../png/ticket/create_ticket_uploading_420x860_en.png");
  // Finishing the slow upload gives pic1 the id 5, and the next pick gives pic2 the id 6. With
  // both done, the same form can be sent.
  runTask(std::move(slow));
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({6}));
  runTask(controller()->handlePickImages({files[2]}));
  runTask(page->submit());
  const auto sent = requestsTo("POST", "/api/v1/private/tickets");
  ASSERT_EQ(sent.size(), 1u);
  // The recorded body is a string and is parsed before comparing. JSON arrays compare in order, so
  // {6, 5} would fail.
  EXPECT_EQ(nlohmann::json::parse(sent[0]["body"].get<std::string>())["imageAssetIds"], nlohmann::json({5, 6}));
  EXPECT_EQ(created, 1);
}

// Prepares one uploaded, one failed and one uploading image. The list outlives the pages, so the
// same three states appear in every picture of the loop.
TEST_F(TicketImagesTest, PicturesOfThePageAndTheDialogWithTiles) {
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({1}));
  runTask(controller()->handlePickImages({files[0]}));
  backend.script("POST", "/api/v1/private/images", 500, {{"message", "boom"}});
  runTask(controller()->handlePickImages({files[1]}));
  // A long delay keeps the third tile uploading while four forms are built and grabbed one after
  // the other.
  backend.script("POST", "/api/v1/private/images", 200, imageAnswer({3}), 1, 3000);
  auto slow = controller()->handlePickImages({files[2]});
  for (const auto& [locale, suffix] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    for (const bool dialog : {false, true}) {
      // Deletes the form of the previous round along with its host; in the first round the pointer
      // is null and the delete does nothing.
      delete host;
      host = new QWidget();
      setProviderScope(host, container.get());
      const QSize size = dialog ? QSize(1280, 800) : QSize(420, 860);
      host->resize(size);
      CreateTicketRoute route;
      auto* page = new CreateTicketPage(*container, route, {}, dialog, host);
      page->resize(size);
      host->show();
      pumpUntil([] { return false; }, 120);
      dropReplacedTiles();
      // Replaced tiles were dropped just before, so the count is that of the tiles shown now. The
      // pattern takes one digit, which covers indexes 0 to 4.
      EXPECT_EQ(page->imageUploader()->findChildren<QWidget*>(QRegularExpression("^ticket_upload_tile_\\d$")).size(), 3);
      // The dialog's form scrolls inside the modal: show its image section.
      for (auto* area : page->findChildren<QScrollArea*>()) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      pumpUntil([] { return false; }, 30);
      host->grab().save(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../png/ticket/create_ticket_%1_tiles_%2x%3_%4.png")
                            .arg(dialog ? "dialog" : "page")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(suffix));
    }
  }
  runTask(container->read(localePreferencesProvider.notifier())->setLocale(AppLocale::en));
  // The pending upload is run to its end so that its coroutine is not left suspended when the
  // fixture is taken down.
  runTask(std::move(slow));
}

}  // namespace
}  // namespace zorva::test
