/*
 * Tests the image gallery view by sending it real key, mouse and wheel events and reading back its
 * index, title, page offset and page state. Most cases build a fresh view, drive it, check it and
 * delete it. Paging and deletion use paths that do not exist, since no picture is needed there;
 * the zoom cases write a real PNG, and the network cases fetch from a fake backend that can be
 * told to fail. Loading goes on in the background, so those cases wait on the event loop, while
 * the slide test steps a manual animation clock.
 */
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include "component/button/qelt_icon_button.h"
#include "component/image/gallery_image_source.h"
#include "component/image/image_gallery_view.h"
#include "component/scaffold/route_pop.h"
#include "component/text/app_text.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "fake_backend.h"
#include "manual_animation_clock.h"
#include "foundation/theme/zorva_theme.h"
#include "run_task.h"
#include "view_test_support.h"

namespace zorva {
namespace {

using viewtest::ViewTest;

// Counts route pops in popped_, which is how a test sees that the gallery asked to close without
// having a real route to leave.
class ImageGalleryViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    popped_ = 0;
    setRoutePopHandler([this](const QWidget*) {
      ++popped_;
      return true;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it is taken out before the fixture goes away.
    setRoutePopHandler({});
    ViewTest::TearDown();
  }
  // Opens a gallery of count images at index initial. The view is as wide as 420, the number the
  // swipe and slide distances below are worked out from. Leaving out onDelete gives a view without
  // a delete button.
  ImageGalleryView* open(int count, int initial, std::function<void(int)> onDelete = {}) {
    QStringList images;
    for (int i = 0; i < count; ++i) images << QString("/nonexistent/image_%1.png").arg(i);
    return show(new ImageGalleryView(*container_, images, initial, std::move(onDelete)), QSize(420, 860));
  }
  // A button counts as enabled when it has a tap callback; a null button counts as not enabled.
  static bool enabled(QeltIconButton* b) { return b && static_cast<bool>(b->params().onTap); }
  static QString title(ImageGalleryView* v) { return v->findChild<AppText*>("image_gallery.title")->text(); }

  int popped_ = 0;
};

// The page at the narrow and the desktop size, into build/test/screens.
void savePictures(QWidget* v, const QString& name) {
  // The pictures go to a screens folder beside the binary folder, or beside the current directory
  // when the variable is not set.
  const QDir dir(QDir(qEnvironmentVariable("ZORVA_BIN_DIR", QDir::currentPath())).absoluteFilePath("../screens"));
  QDir().mkpath(dir.path());
  const QSize was = v->size();
  for (QSize size : {QSize(420, 860), QSize(1280, 800)}) {
    v->resize(size);
    // Lets the resize and its layout take effect before the grab, which would otherwise catch the
    // page half laid out.
    QApplication::processEvents();
    v->grab().save(dir.absoluteFilePath(QString("%1_%2.png").arg(name).arg(size.width())));
  }
  // Puts the old size back, so that a test can go on with positions meant for its own width.
  v->resize(was);
  QApplication::processEvents();
}

// Waits on the event loop, which must keep running, until `done` or `ms`.
template <class F>
bool waitFor(F done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(10);
  // Asks once more after the loop, so a condition that came true during the last wait still
  // counts.
  return done();
}

TEST_F(ImageGalleryViewTest, PositionButtonsAndKeysFollowTheIndex) {
  struct Case {
    int count, initial;
    QString title;
    bool previous, next;
  };
  const Case cases[] = {
      {1, 0, "1/1", false, false},
      {5, 0, "1/5", false, true},
      {5, 2, "3/5", true, true},
      {5, 4, "5/5", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    ImageGalleryView* v = open(c.count, c.initial);
    EXPECT_EQ(title(v), c.title);
    // A single image has no previous or next button at all, while at the ends of a longer list the
    // button is there but has no callback.
    if (c.count == 1) {
      EXPECT_EQ(v->previousButton(), nullptr);
      EXPECT_EQ(v->nextButton(), nullptr);
    } else {
      EXPECT_EQ(enabled(v->previousButton()), c.previous);
      EXPECT_EQ(enabled(v->nextButton()), c.next);
      EXPECT_EQ(v->previousButton()->accessibleName(), "Previous image");
      EXPECT_EQ(v->nextButton()->accessibleName(), "Next image");
    }
    EXPECT_EQ(v->deleteButton(), nullptr) << "no delete without onDelete";
    EXPECT_EQ(v->closeButton()->accessibleName(), "Close");
    // The arrow keys stop at the ends; there is no wrap-around.
    QTest::keyClick(v, Qt::Key_Left);
    EXPECT_EQ(v->currentIndex(), std::max(0, c.initial - 1));
    QTest::keyClick(v, Qt::Key_Right);
    QTest::keyClick(v, Qt::Key_Right);
    // One step left and two right, each held inside the list. From index 4 of 5: left gives 3,
    // then 4, then the end holds it at 4. From index 0: left stays at 0, then 1 and 2.
    EXPECT_EQ(v->currentIndex(), std::min(c.count - 1, std::max(0, c.initial - 1) + 2));
    delete v;
  }
}

TEST_F(ImageGalleryViewTest, ASwipePastHalfTheWidthTurnsThePage) {
  struct Case {
    int from, to;
    int expected;
  };
  // The page is 420 wide: more than 210 turns it, less springs back; no wrap at the ends.
  const Case cases[] = {{300, 50, 2}, {50, 300, 0}, {300, 150, 1}, {150, 300, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
    ImageGalleryView* v = open(3, 1);
    GalleryImagePage* page = v->page();
    // Points in the view's terms: the page moves under the pointer.
    auto at = [&](int x) { return page->mapFrom(v, QPoint(x, 300 + 56)); };
    QTest::mousePress(page, Qt::LeftButton, {}, at(c.from));
    QTest::mouseMove(page, at(c.to));
    // The offset follows the pointer one to one: from 300 to 50 it is -250, which is past the 210
    // threshold and turns to index 2, while 300 to 150 gives -150 and stays at index 1.
    EXPECT_DOUBLE_EQ(page->swipeOffset(), c.to - c.from);
    QTest::mouseRelease(page, Qt::LeftButton, {}, at(c.to));
    // Read straight after the release: the page has already come to rest at offset 0, whether it
    // turned or sprang back.
    EXPECT_EQ(v->currentIndex(), c.expected);
    EXPECT_EQ(v->pageOffset(), 0);
    EXPECT_EQ(v->page()->geometry().left(), 0);
    delete v;
  }
  ImageGalleryView* v = open(2, 1);
  QTest::mousePress(v->page(), Qt::LeftButton, {}, QPoint(300, 300));
  QTest::mouseMove(v->page(), QPoint(20, 300));
  EXPECT_EQ(v->pageOffset(), 0) << "the last page does not move towards nothing";
  QTest::mouseRelease(v->page(), Qt::LeftButton, {}, QPoint(20, 300));
  EXPECT_EQ(v->currentIndex(), 1) << "no page after the last";
  delete v;
}

// On the tests' animation clock: a value part way through a slide is there
// however loaded the machine is.
TEST_F(ImageGalleryViewTest, PagesSlideOver300MsAndAShortDragSpringsBack) {
  // The theme host is one shared instance, so the setting is changed back at the end. The checks
  // in between are EXPECTs, which carry on after a failure and so still reach that line.
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  ImageGalleryView* v = open(3, 0);
  // One clock a transition: the driver counts from where it was installed.
  auto clock = std::make_unique<test::ManualAnimationClock>();
  // A QPointer becomes null when its widget is deleted, so the old page can be checked for removal
  // without touching freed memory.
  QPointer<GalleryImagePage> first = v->page();
  QTest::keyClick(v, Qt::Key_Right);
  EXPECT_TRUE(v->isSliding());
  EXPECT_EQ(v->currentIndex(), 0) << "the index follows only past half way";
  // 60 of the 300 ms: the page has moved left, but by less than half the width (210), so the index
  // is still the old one.
  clock->advanceBy(60);
  EXPECT_LT(v->pageOffset(), 0);
  EXPECT_GT(v->pageOffset(), -210);
  EXPECT_EQ(v->currentIndex(), 0);
  // Now at 210 ms. The slide is past half way, so index and title have switched although the page
  // is still moving.
  clock->advanceBy(150);
  EXPECT_EQ(v->currentIndex(), 1);
  EXPECT_TRUE(v->isSliding());
  EXPECT_EQ(title(v), "2/3");
  // At 310 ms the 300 ms slide is over and the offset is back at 0 for the new page.
  clock->advanceBy(100);
  EXPECT_FALSE(v->isSliding());
  EXPECT_EQ(v->pageOffset(), 0);
  EXPECT_TRUE(waitFor([&] { return first.isNull(); }, 500)) << "the page left behind goes";
  // A drag of a third springs back, in steps rather than at once.
  GalleryImagePage* page = v->page();
  auto at = [&](int x) { return page->mapFrom(v, QPoint(x, 356)); };
  // The old clock must go first: a plain assignment would build the new one while the old one
  // still existed.
  clock.reset();
  clock = std::make_unique<test::ManualAnimationClock>();
  QTest::mousePress(page, Qt::LeftButton, {}, at(300));
  QTest::mouseMove(page, at(160));
  // 160 - 300 = -140, a third of 420 and short of the half that turns a page.
  EXPECT_EQ(v->pageOffset(), -140);
  QTest::mouseRelease(page, Qt::LeftButton, {}, at(160));
  EXPECT_TRUE(v->isSliding());
  // Part of the way back: still left of rest, but nearer than where it was let go. The 300 ms that
  // follow bring the total to 350, enough to finish.
  clock->advanceBy(50);
  EXPECT_LT(v->pageOffset(), 0);
  EXPECT_GT(v->pageOffset(), -140);
  clock->advanceBy(300);
  EXPECT_FALSE(v->isSliding());
  EXPECT_EQ(v->pageOffset(), 0);
  EXPECT_EQ(v->currentIndex(), 1);
  delete v;
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
}

TEST_F(ImageGalleryViewTest, ButtonNamesFollowTheLanguage) {
  test::runTask(container_->read(localePreferencesProvider.notifier())->setLocale(AppLocale::zhHans));
  // The empty callback is there to make the delete button appear, so that its name can be checked
  // too.
  ImageGalleryView* v = open(3, 1, [](int) {});
  EXPECT_EQ(v->previousButton()->accessibleName(), "上一张");
  EXPECT_EQ(v->nextButton()->accessibleName(), "下一张");
  EXPECT_EQ(v->closeButton()->accessibleName(), "关闭");
  EXPECT_EQ(v->deleteButton()->accessibleName(), "删除");
  delete v;
  test::runTask(container_->read(localePreferencesProvider.notifier())->setLocale(AppLocale::en));
}

// Deleting keeps the index when an image follows: index 1 of 4 becomes "2/3". Deleting the last
// steps back: index 2 of 3 becomes "2/2". Deleting the sole image closes the gallery through one
// route pop.
TEST_F(ImageGalleryViewTest, DeletingTellsTheOpenerAndKeepsTheRightImage) {
  struct Case {
    int count, initial;
    int deleted;
    QString titleAfter;
    bool closes;
  };
  const Case cases[] = {
      {4, 1, 1, "2/3", false},
      {3, 2, 2, "2/2", false},
      {1, 0, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titleAfter.toStdString());
    // The fixture sets the count to zero once per test, not per case, so each case starts its own.
    popped_ = 0;
    std::vector<int> told;
    ImageGalleryView* v = open(c.count, c.initial, [&](int i) { told.push_back(i); });
    ASSERT_NE(v->deleteButton(), nullptr);
    EXPECT_EQ(v->deleteButton()->accessibleName(), "Delete");
    // Taken before the click, since the view's own list is expected to shrink.
    const QStringList before = v->localImagePaths();
    viewtest::click(v->deleteButton());
    // Exactly one call, with the index the image had before it was removed.
    EXPECT_EQ(told, std::vector<int>{c.deleted});
    EXPECT_EQ(popped_, c.closes ? 1 : 0);
    if (!c.closes) {
      EXPECT_EQ(title(v), c.titleAfter);
      QStringList expected = before;
      expected.removeAt(c.deleted);
      EXPECT_EQ(v->localImagePaths(), expected);
    }
    delete v;
  }
}

TEST_F(ImageGalleryViewTest, ZoomStaysInItsBoundsAndResetsOnPageChange) {
  QTemporaryDir dir;
  const QString file = dir.filePath("photo.png");
  QImage img(200, 100, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(file));
  // The same file twice gives the Right key at the end of the test a second page to turn to.
  ImageGalleryView* v = show(new ImageGalleryView(*container_, {file, file}, 0), QSize(420, 860));
  // Zooming waits until the picture has loaded.
  ASSERT_TRUE(waitFor([&] { return v->page()->state() == GalleryImagePage::State::loaded; }, 3000));
  savePictures(v, "gallery_image_en");
  // The argument is a factor. A huge one stops at the elastic maximum, beyond the normal one, and
  // the scale then settles back to kMaxScale by itself, which the next line waits for.
  v->page()->zoomBy(100);
  EXPECT_DOUBLE_EQ(v->page()->scale(), GalleryImagePage::kElasticMax);
  ASSERT_TRUE(waitFor([&] { return v->page()->scale() == GalleryImagePage::kMaxScale; }, 2000));
  // The same at the other end: the scale stops at kElasticMin and then returns to kMinScale.
  v->page()->zoomBy(0.0001);
  EXPECT_DOUBLE_EQ(v->page()->scale(), GalleryImagePage::kElasticMin);
  ASSERT_TRUE(waitFor([&] { return v->page()->scale() == GalleryImagePage::kMinScale; }, 2000));
  v->page()->zoomBy(3);
  // An angle delta of 120 is one notch of an ordinary mouse wheel, turned forwards, which zooms
  // in.
  QWheelEvent wheel(QPointF(100, 100), v->page()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  const double before = v->page()->scale();
  QApplication::sendEvent(v->page(), &wheel);
  EXPECT_GT(v->page()->scale(), before);
  // Panning while zoomed.
  QTest::mousePress(v->page(), Qt::LeftButton, {}, QPoint(200, 400));
  QTest::mouseMove(v->page(), QPoint(150, 380));
  QTest::mouseRelease(v->page(), Qt::LeftButton, {}, QPoint(150, 380));
  EXPECT_NE(v->page()->pan(), QPointF());
  savePictures(v, "gallery_zoomed_en");
  QTest::keyClick(v, Qt::Key_Right);
  // The new page starts at scale 1, whatever the zoom of the one before.
  EXPECT_DOUBLE_EQ(v->page()->scale(), 1.0);
  delete v;
}

// Opening a FIFO for reading blocks until somebody writes to it, and /dev/zero has no end, so
// reading either on the window's thread would freeze it. Both, and a directory, must end as
// localFailed.
TEST_F(ImageGalleryViewTest, AFifoOrDeviceEntryNeverBlocksTheWindow) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.png");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  for (const QString& path : {fifo, QString("/dev/zero"), dir.path()}) {
    SCOPED_TRACE(path.toStdString());
    bool ticked = false;
    // This timer can fire only if the event loop gets its turn, so it shows that opening the view
    // did not hold up the thread.
    QTimer::singleShot(20, [&] { ticked = true; });
    ImageGalleryView* v = show(new ImageGalleryView(*container_, {path}, 0), QSize(420, 860));
    EXPECT_TRUE(waitFor([&] { return ticked; }, 2000)) << "the event loop runs on";
    EXPECT_TRUE(waitFor([&] { return v->page()->state() == GalleryImagePage::State::localFailed; }, 3000));
    delete v;
  }
}

class GalleryNetworkTest : public ImageGalleryViewTest {
 protected:
  void SetUp() override {
    ImageGalleryViewTest::SetUp();
    ASSERT_TRUE(backend_.start());
    // The image source is shared by the whole process, so its cache is emptied to make each test
    // really ask the backend.
    GalleryImageSource::shared().clearCache();
  }
  // Tells the backend how to answer image requests: fail the next failNext of them, answer not
  // found, or send something that is no image. Each call sends all three values, so call it before
  // opening the view it is meant for.
  void script(int failNext, bool notFound = false, bool notImage = false) {
    backend_.postControl("/__control/images", {{"failNext", failNext}, {"notFound", notFound}, {"notImage", notImage}});
  }
  ImageGalleryView* openNetwork(const QString& name, AppLocale locale = AppLocale::en) {
    (void)locale;
    return show(new ImageGalleryView(*container_, {backend_.baseUrl() + "/images/" + name + ".png"}, 0),
                QSize(420, 860));
  }
  test::FakeBackend backend_;
};

TEST_F(GalleryNetworkTest, ThreeFailuresThenSuccessLoadsAndFourShowTheFailure) {
  struct Case {
    const char* name;
    int fail;
    bool notFound, notImage;
    GalleryImagePage::State expected;
  };
  // Each case has its own name and therefore its own URL, so a picture loaded for one cannot
  // answer for another.
  const Case cases[] = {
      {"retried", 3, false, false, GalleryImagePage::State::loaded},
      {"exhausted", 4, false, false, GalleryImagePage::State::failed},
      {"missing", 0, true, false, GalleryImagePage::State::failed},
      {"garbage", 0, false, true, GalleryImagePage::State::failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script(c.fail, c.notFound, c.notImage);
    // The counter runs on across cases, so each case compares against its value at the start.
    const int sent = GalleryImageSource::shared().requestsSent();
    ImageGalleryView* v = openNetwork(c.name);
    ASSERT_TRUE(waitFor([&] { return v->page()->state() != GalleryImagePage::State::loading; }, 5000));
    EXPECT_EQ(v->page()->state(), c.expected);
    // Three failures and a success make 3 + 1 = 4 requests. A failed load uses up the first try
    // and all kRetries retries, also when the answer is not found or is no image.
    EXPECT_EQ(GalleryImageSource::shared().requestsSent() - sent, c.expected == GalleryImagePage::State::loaded
                                                                       ? c.fail + 1
                                                                       : GalleryImageSource::kRetries + 1);
    if (c.expected == GalleryImagePage::State::failed) {
      auto* text = v->findChild<AppText*>("image_gallery.error.text");
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text(), "Failed to load image");
    }
    savePictures(v, QString("gallery_%1_en").arg(c.name));
    delete v;
  }
  // No bearer token reaches the image host.
  const auto requests = backend_.control("GET", "/__control/requests", "");
  int images = 0;
  for (const auto& r : requests) {
    // rfind with position 0 tests for a prefix; requests to other paths are passed over.
    if (r.value("path", "").rfind("/images/", 0) != 0) continue;
    ++images;
    // Header names do not depend on case, so they are lowered before the comparison.
    for (const auto& [k, v] : r["headers"].items()) EXPECT_NE(QString::fromStdString(k).toLower(), "authorization");
  }
  // Without this the header check would pass even if no image request had been recorded.
  EXPECT_GT(images, 0);

  // The failure text is the one of the locale at that moment.
  test::runTask(container_->read(localePreferencesProvider.notifier())->setLocale(AppLocale::zhHans));
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::zhHans).qeltLightTheme());
  script(4);
  ImageGalleryView* v = openNetwork("exhausted_zh");
  ASSERT_TRUE(waitFor([&] { return v->page()->state() == GalleryImagePage::State::failed; }, 5000));
  EXPECT_EQ(v->findChild<AppText*>("image_gallery.error.text")->text(), QString::fromUtf8("图片加载失败"));
  savePictures(v, "gallery_error_zh_hans");
  delete v;
}

}  // namespace
}  // namespace zorva
