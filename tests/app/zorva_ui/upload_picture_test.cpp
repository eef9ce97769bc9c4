/*
 * Drives the picture upload grid and its tiles with mouse, touch, pen and keyboard, and checks
 * where things are placed, which callbacks run and when the overlay shows. Widgets are mostly put
 * on the fixture's host with show(), since focus and visibility need a shown window. Callbacks
 * count into local variables, so each test can tell that an action ran once, or that it did not
 * run at all. Inner buttons are found by object name, which makes those names part of what the
 * tests fix.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointingDevice>

#include "components/upload/zorva_upload_picture.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class UploadPictureTest : public ZorvaUiTest {
 protected:
  // Shows a grid of n blank pictures at a fixed 600 by 300, so tile positions do not depend on a
  // size hint.
  ZorvaUploadPicture* grid(
      int n, std::function<void()> onAdd = [] {}, std::function<void()> feedback = {}) {
    ZorvaUploadPictureParams p;
    for (int i = 0; i < n; ++i) p.items << new QWidget();
    p.addLabel = "Upload";
    p.addSemanticLabel = "Upload picture";
    p.onAdd = std::move(onAdd);
    p.onAddFeedback = std::move(feedback);
    return show(new ZorvaUploadPicture(p), QSize(600, 300));
  }
};

TEST_F(UploadPictureTest, AddTilePlacementByCount) {
  // Tiles are 104 wide and start 112 apart, which leaves a gap of 8. After two pictures the add
  // tile stands at 2 * 112 = 224; after three it starts a second row, although 600 pixels would
  // have room for a fourth tile. With five pictures there is no add tile.
  struct Case {
    int n;
    bool add;
    QPoint at;
  } cases[] = {
      {0, true, {0, 0}}, {2, true, {224, 0}}, {3, true, {0, 112}}, {4, true, {0, 112}}, {5, false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    auto* g = grid(c.n);
    // This has to be an ASSERT, because the checks below use the add tile's pointer.
    ASSERT_EQ(g->addTile() != nullptr, c.add);
    if (c.add) {
      EXPECT_EQ(g->addTile()->pos(), c.at);
      EXPECT_EQ(g->addTile()->size(), QSize(104, 104));
      EXPECT_EQ(g->addTile()->accessibleName(), "Upload picture");
    }
    delete g;
  }
}

TEST_F(UploadPictureTest, AddRunsFeedbackFirst) {
  std::vector<std::string> calls;
  auto* g = grid(
      1, [&] { calls.push_back("add"); }, [&] { calls.push_back("feedback"); });
  click(g->addTile());
  g->addTile()->setFocus(Qt::TabFocusReason);
  key(g->addTile(), Qt::Key_Enter);
  // The mouse click and the Enter key each give one pair, so the list would show a swapped order
  // as well as a way in that skips the feedback.
  EXPECT_EQ(calls, (std::vector<std::string>{"feedback", "add", "feedback", "add"}));
}

TEST_F(UploadPictureTest, NormalTileOverlayAndTaps) {
  int taps = 0, deletes = 0;
  ZorvaUploadPictureTileParams p;
  p.image = new QWidget();
  p.onTap = [&] { ++taps; };
  auto* plain = show(new ZorvaUploadPictureTile(p));
  hover(plain);
  EXPECT_FALSE(plain->overlayShown());
  click(plain);
  EXPECT_EQ(taps, 1);
  // The second tile gets an image widget of its own, since a QWidget can have only one parent.
  p.image = new QWidget();
  p.onDelete = [&] { ++deletes; };
  p.semanticLabel = "Picture 1";
  auto* tile = show(new ZorvaUploadPictureTile(p));
  QEvent enter(QEvent::HoverEnter);
  QApplication::sendEvent(tile, &enter);
  EXPECT_TRUE(tile->overlayShown());
  click(tile);  // a mouse press on the body runs nothing
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(tile->touchRevealed());
  // With a delete callback set, the tap callback moves from the tile's body to the preview action:
  // taps goes from 1 to 2 here, while the body click above left it at 1.
  click(tile->findChild<QWidget*>("zorva_upload_picture.preview_action"));
  click(tile->findChild<QWidget*>("zorva_upload_picture.delete_action"));
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(deletes, 1);
  QEvent leave(QEvent::HoverLeave);
  QApplication::sendEvent(tile, &leave);
  EXPECT_FALSE(tile->overlayShown());
  // Keyboard focus brings the overlay back after the pointer has left, and Enter on the tile
  // itself runs the tap callback, which a mouse click on the body does not.
  tile->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(tile->overlayShown());
  key(tile, Qt::Key_Enter);
  EXPECT_EQ(taps, 3);
}

TEST_F(UploadPictureTest, UploadingAndErrorTiles) {
  ZorvaUploadPictureTileParams up;
  up.status = ZorvaUploadPictureTileStatus::uploading;
  up.uploadingLabel = "Uploading";
  up.progress = 0.456;
  ZorvaUploadPictureTile tile(up);
  // 0.456 is 45.6 percent, shown rounded to the nearest whole number.
  EXPECT_EQ(tile.progressValueText(), "46%");
  EXPECT_NE(tile.findChild<QWidget*>("zorva_upload_picture.progress_track"), nullptr);
  // No progress value is different from zero progress: the tile shows the indeterminate bar and
  // its text is empty.
  up.progress.reset();
  ZorvaUploadPictureTile moving(up);
  EXPECT_EQ(moving.progressValueText(), "");
  EXPECT_NE(moving.findChild<QWidget*>("zorva_upload_picture.progress_indeterminate"), nullptr);

  int retries = 0, deletes = 0;
  ZorvaUploadPictureTileParams err;
  err.status = ZorvaUploadPictureTileStatus::error;
  err.caption = "image.png";
  err.onTap = [&] { ++retries; };
  err.onDelete = [&] { ++deletes; };
  auto* e = show(new ZorvaUploadPictureTile(err));
  EXPECT_EQ(e->accessibleName(), "image.png");
  click(e);
  auto* del = e->findChild<QWidget*>("zorva_upload_picture.error_delete_action");
  ASSERT_NE(del, nullptr);
  // The button is 28 square and sits 3 from the top and right edges of the 104 wide tile, so its
  // left edge is at 73.
  EXPECT_EQ(del->geometry(), QRect(104 - 3 - 28, 3, 28, 28));
  click(del);
  // The delete button lies on top of the tile, yet its click must not also count as a tap on the
  // tile, so retries stays at 1.
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(deletes, 1);
}

TEST_F(UploadPictureTest, DashedBorderFollowsInsetRoundedRectangle) {
  QPainterPath dashes = zorvaDashedRoundedBorder(QRectF(0, 0, 104, 104), 1, 8, 4, 3);
  QRectF b = dashes.boundingRect();
  // The outline runs half a unit inside the rectangle on each side, so a pen one unit wide stays
  // within 0 to 104.
  EXPECT_NEAR(b.left(), 0.5, 0.05);
  EXPECT_NEAR(b.right(), 103.5, 0.05);
  // A path test closes open pieces before it looks for the point. One unbroken outline would
  // contain the centre; separate dashes do not.
  EXPECT_FALSE(dashes.contains(QPointF(52, 52)));
}

namespace {
// A press from a pointing device of the given kind, sent straight to `w`.
void pressWith(QWidget* w, const QPointingDevice* device) {
  QPointF at = QRectF(w->rect()).center();
  QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {},
                   device);
  QApplication::sendEvent(w, &down);
  // On release the left button is the one that changed but is no longer held, hence NoButton as
  // the second button argument.
  QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {},
                 device);
  QApplication::sendEvent(w, &up);
}
}  // namespace

TEST_F(UploadPictureTest, FirstTouchRevealsTheOverlayWithoutRunningAnything) {
  // The devices are static so that the lambdas in the table can use them without a capture.
  static QPointingDevice* touchscreen = QTest::createTouchDevice();
  static QPointingDevice pen("pen", 9001, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                             QInputDevice::Capability::Position, 1, 1);
  static QPointingDevice eraser("eraser", 9002, QInputDevice::DeviceType::Stylus,
                                QPointingDevice::PointerType::Eraser, QInputDevice::Capability::Position, 1,
                                1);
  struct Case {
    const char* name;
    std::function<void(ZorvaUploadPictureTile*)> touch;
    bool reveals;
  } cases[] = {
      {"finger",
       [](ZorvaUploadPictureTile* t) {
         QPoint at = t->mapTo(t->window(), t->rect().center());
         // Points are given in window coordinates. Each touchEvent object sends its points when it
         // is destroyed at the end of the statement, so press and release arrive as two events.
         QTest::touchEvent(t->window(), touchscreen).press(0, at);
         QTest::touchEvent(t->window(), touchscreen).release(0, at);
         QApplication::processEvents();
       },
       true},
      {"stylus", [](ZorvaUploadPictureTile* t) { pressWith(t, &pen); }, true},
      {"inverted stylus", [](ZorvaUploadPictureTile* t) { pressWith(t, &eraser); }, true},
      {"mouse", [](ZorvaUploadPictureTile* t) { click(t); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int taps = 0, deletes = 0;
    ZorvaUploadPictureTileParams p;
    p.image = new QWidget();
    p.onTap = [&] { ++taps; };
    p.onDelete = [&] { ++deletes; };
    auto* tile = show(new ZorvaUploadPictureTile(p));
    tile->clearFocus();  // the window's activation may have focused it
    ASSERT_FALSE(tile->overlayShown());
    c.touch(tile);
    EXPECT_EQ(tile->touchRevealed(), c.reveals);
    EXPECT_EQ(tile->overlayShown(), c.reveals);
    // The overlay widget's real visibility is checked too, not just the state the tile reports.
    EXPECT_EQ(tile->findChild<QWidget*>("zorva_upload_picture.hover_overlay")->isVisible(), c.reveals);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(deletes, 0);
    if (c.reveals) {
      // A second touch on the body still runs nothing; the overlay stays.
      c.touch(tile);
      EXPECT_EQ(taps, 0);
      EXPECT_TRUE(tile->overlayShown());
    }
    // The callbacks hold references to this round's counters, so the tile has to go before they
    // do.
    delete tile;
  }
}

TEST_F(UploadPictureTest, KeyboardFocusOnEitherActionShowsTheOverlay) {
  int taps = 0, deletes = 0;
  ZorvaUploadPictureTileParams p;
  p.image = new QWidget();
  p.onTap = [&] { ++taps; };
  p.onDelete = [&] { ++deletes; };
  p.semanticLabel = "Picture 1";
  auto* tile = show(new ZorvaUploadPictureTile(p));
  auto* del = tile->findChild<QWidget*>("zorva_upload_picture.delete_action");
  tile->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(tile->overlayShown());
  key(tile, Qt::Key_Space);
  EXPECT_EQ(taps, 1);
  key(tile, Qt::Key_Tab);
  // Tab goes straight from the tile to the delete action; the preview action is no stop of its
  // own, as the tile already answers Space with the same callback.
  EXPECT_EQ(QApplication::focusWidget(), del);
  EXPECT_TRUE(tile->overlayShown());
  key(del, Qt::Key_Enter);
  key(del, Qt::Key_Space);
  EXPECT_EQ(deletes, 2);
  // Keys pressed on the delete action must not reach the tile as well, so taps is still 1 after
  // Enter and Space.
  EXPECT_EQ(taps, 1);
  // Focus has now left both the tile and its action, and with no pointer over the tile nothing
  // keeps the overlay up.
  del->clearFocus();
  EXPECT_FALSE(tile->overlayShown());
  EXPECT_FALSE(tile->findChild<QWidget*>("zorva_upload_picture.hover_overlay")->isVisible());
}
