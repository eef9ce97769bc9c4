#include <gtest/gtest.h>

#include "components/upload/zorva_upload_picture.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class UploadPictureTest : public ZorvaUiTest {
 protected:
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
  struct Case {
    int n;
    bool add;
    QPoint at;
  } cases[] = {
      {0, true, {0, 0}}, {2, true, {224, 0}}, {3, true, {0, 112}}, {4, true, {0, 112}}, {5, false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    auto* g = grid(c.n);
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
  click(tile->findChild<QWidget*>("zorva_upload_picture.preview_action"));
  click(tile->findChild<QWidget*>("zorva_upload_picture.delete_action"));
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(deletes, 1);
  QEvent leave(QEvent::HoverLeave);
  QApplication::sendEvent(tile, &leave);
  EXPECT_FALSE(tile->overlayShown());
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
  EXPECT_EQ(tile.progressValueText(), "46%");
  EXPECT_NE(tile.findChild<QWidget*>("zorva_upload_picture.progress_track"), nullptr);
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
  EXPECT_EQ(del->geometry(), QRect(104 - 3 - 28, 3, 28, 28));
  click(del);
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(deletes, 1);
}

TEST_F(UploadPictureTest, DashedBorderFollowsInsetRoundedRectangle) {
  QPainterPath dashes = zorvaDashedRoundedBorder(QRectF(0, 0, 104, 104), 1, 8, 4, 3);
  QRectF b = dashes.boundingRect();
  EXPECT_NEAR(b.left(), 0.5, 0.05);
  EXPECT_NEAR(b.right(), 103.5, 0.05);
  EXPECT_FALSE(dashes.contains(QPointF(52, 52)));
}
