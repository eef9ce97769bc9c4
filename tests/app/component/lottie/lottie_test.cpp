/*
 * Tests the path from a .lottie archive to a playing widget: choosing the animation entry in the
 * zip, reading it with its images embedded, decoding it to a composition, and playing it on a
 * clock. The archives are built in memory from small hand-written animations, while the playback
 * tests use the bundled assets. Widgets get their composition from a shared cache after a
 * background decode, so tests wait for it before they move the clock.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <vector>

#include "component/lottie/dot_lottie.h"
#include "component/lottie/lottie_animation.h"
#include "gen/assets.gen.h"
#include "platform/time/fake_clock.h"

using namespace zorva;

namespace {

// A tiny animation whose one solid layer has a given size, so the chosen
// entry can be told apart by the decoded width.
QByteArray animationOfWidth(int w, const char* image = nullptr) {
  QByteArray assets = "[]";
  // With an image name, the asset refers to a file under images/; "e":0 marks it as not embedded,
  // which reading the archive has to change.
  if (image) assets = QByteArray(R"([{"id":"img","w":4,"h":4,"u":"images/","p":")") + image + R"(","e":0}])";
  return QByteArray(R"({"v":"5.7.4","fr":30,"ip":0,"op":10,"w":)") + QByteArray::number(w) +
         R"(,"h":20,"assets":)" + assets +
         R"(,"layers":[{"ty":1,"ind":1,"ks":{},"sw":10,"sh":10,"sc":"#ff0000","ip":0,"op":10,"st":0}]})";
}

LottieAnimationParams sized(const char* path, std::optional<double> w = {}, std::optional<double> h = {}) {
  LottieAnimationParams p;
  p.assetPath = path;
  p.width = w;
  p.height = h;
  return p;
}

// Builds a zip in memory with the entries in the order given, which matters because the choice of
// entry depends on archive order.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& entries) {
  // A fixed buffer of 1 MiB that has to hold the finished archive.
  std::vector<char> buf(1 << 20);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_memory(a, buf.data(), buf.size(), &used);
  for (const auto& [name, data] : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.toUtf8().constData());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // The size belongs to the entry's header, so it is set before the header is written.
    archive_entry_set_size(e, data.size());
    archive_write_header(a, e);
    archive_write_data(a, data.constData(), static_cast<size_t>(data.size()));
    archive_entry_free(e);
  }
  // Closing writes the end of the zip, so the buffer and its used count are complete only after
  // this.
  archive_write_close(a);
  archive_write_free(a);
  return QByteArray(buf.data(), static_cast<qsizetype>(used));
}

}  // namespace

// A .json under animations/ wins even over an earlier one elsewhere, and among equals the first in
// the archive wins, not the first by name. Next comes any .json other than the top-level manifest,
// which is itself the last resort. Without a .json the result is -1.
TEST(DotLottieTest, EntryChoiceFollowsArchiveOrder) {
  struct Case {
    QStringList names;
    int chosen;
  } cases[] = {
      {{"manifest.json", "animations/a.json"}, 1},
      {{"animations/b.json", "animations/a.json"}, 0},
      {{"images/x.png", "manifest.json", "top.json"}, 2},
      {{"manifest.json", "top.json", "animations/z.json"}, 2},
      {{"sub/manifest.json"}, 0},  // only a manifest in a folder: it plays
      {{"manifest.json", "sub/manifest.json"}, 1},
      {{"manifest.json"}, 0},
      {{"Animations/a.json", "manifest.json"}, 0},  // names compare case-sensitively
      {{"animations/a.JSON", "images/p.png"}, -1},
      {{}, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseLottieEntry(c.names), c.chosen) << c.names.join(',').toStdString();
}

TEST(DotLottieTest, SmallArchivesPlayTheEntryOfThePartsOrder) {
  // Each animation has a width of its own (31, 32, 33), so the decoded width proves that the
  // content came from the entry named.
  struct Case {
    const char* what;
    std::vector<std::pair<QString, QByteArray>> entries;
    const char* entry;
    int width;
  } cases[] = {
      {"manifest and one animation",
       {{"manifest.json", R"({"animations":[{"id":"a"}]})"}, {"animations/a.json", animationOfWidth(31)}},
       "animations/a.json",
       31},
      {"manifest and one top-level file",
       {{"manifest.json", "{}"}, {"top.json", animationOfWidth(32)}},
       "top.json",
       32},
      {"only a manifest in a sub-folder",
       {{"sub/manifest.json", animationOfWidth(33)}},
       "sub/manifest.json",
       33},
  };
  for (const auto& c : cases) {
    auto content = readDotLottie(zipOf(c.entries));
    EXPECT_EQ(content.entry, c.entry) << c.what;
    auto comp = LottieComposition::fromJson(content.json, c.what);
    EXPECT_EQ(comp->size().width(), c.width) << c.what;
  }
}

TEST(DotLottieTest, ImagesOfTheArchiveAreEmbeddedAndBrokenInputFails) {
  const QByteArray png = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
  auto content =
      readDotLottie(zipOf({{"animations/a.json", animationOfWidth(40, "p.png")}, {"images/p.png", png}}));
  // The file reference has been replaced by a data URI and the embedded flag set to 1, so the JSON
  // can be drawn without the archive.
  EXPECT_TRUE(content.json.contains("data:image/png;base64,")) << content.json.left(300).toStdString();
  EXPECT_TRUE(content.json.contains(R"("e":1)"));
  // Three kinds of broken input end in the same exception: bytes that are no zip, a zip without
  // any .json, and a .json that is no animation.
  EXPECT_THROW(readDotLottie("not a zip at all"), LottieDecodeError);
  EXPECT_THROW(readDotLottie(zipOf({{"images/p.png", png}})), LottieDecodeError);
  EXPECT_THROW(LottieComposition::fromJson(readDotLottie(zipOf({{"a.json", "{\"v\":1}"}})).json, "x"),
               LottieDecodeError);
}

TEST(DotLottieTest, ArchiveDecisionIgnoresCase) {
  for (const char* p : {"a.lottie", "a.LOTTIE", "b/a.LoTtIe"}) EXPECT_TRUE(isDotLottiePath(p)) << p;
  // The ending must come last and include its dot, so "a.lottie.json" and "lottie" do not count.
  for (const char* p : {"a.json", "a.lottie.json", "lottie"}) EXPECT_FALSE(isDotLottiePath(p)) << p;
}

TEST(LottieAssetsTest, EveryShippedAnimationDecodes) {
  ensureAppAssets();
  int animations = 0;
  for (const char* path : assets::kAllPaths) {
    if (!isDotLottiePath(path)) continue;
    ++animations;
    auto c = LottieCache::decode(path);
    EXPECT_GT(c->frameCount(), 1) << path;
    EXPECT_FALSE(c->size().isEmpty()) << path;
  }
  // Adding or removing a bundled animation means changing this number, and also the table in
  // shipped_animation_test.cpp.
  EXPECT_EQ(animations, 18);
}

TEST(LottieAnimationTest, DecodesOncePerPathOnAWorkerAndPlaysOnTheClock) {
  // Declared before the host, so the clock outlives the widgets that use it, which the host
  // deletes as its children.
  FakeClock clock;
  QWidget host;
  // The cache is shared by the whole process, so only the difference is compared.
  const int before = LottieCache::instance().decodeCount();
  auto* a = new LottieAnimation(sized(assets::animation::noData.path, 240, 240), &host, clock);
  auto* b = new LottieAnimation(sized(assets::animation::noData.path, 120, 120), &host, clock);
  host.resize(400, 400);
  a->resize(240, 240);
  host.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->composition() && b->composition(); }, 5000));
  EXPECT_EQ(LottieCache::instance().decodeCount() - before, 1);
  // Both widgets hold the very same composition, although they show it at different sizes.
  EXPECT_EQ(a->composition(), b->composition());
  EXPECT_TRUE(a->isPlaying());
  const int f0 = a->currentFrame();
  clock.advance(Milliseconds(500));
  EXPECT_NE(a->currentFrame(), f0);
  // Past its length it loops.
  clock.advance(a->composition()->duration());
  EXPECT_TRUE(a->isPlaying());
  const QImage img = a->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // The grabbed picture is measured in device pixels, hence the factor.
  EXPECT_EQ(img.size(), QSize(240, 240) * img.devicePixelRatio());
  int drawn = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      drawn += qAlpha(img.pixel(x, y)) > 0 && img.pixel(x, y) != 0xFFFFFFFF;
  // Pixels that are clear or pure white count as background; enough others must remain for the
  // animation to have been painted.
  EXPECT_GT(drawn, 1000);
  // The same frame at the same size again draws the same picture.
  const int frame = a->currentFrame();
  const QImage first = a->composition()->render(frame, QSize(96, 96));
  const QImage again = a->composition()->render(frame, QSize(96, 96));
  EXPECT_EQ(first, again);
  int opaque = 0;
  for (int y = 0; y < again.height(); ++y)
    for (int x = 0; x < again.width(); ++x) opaque += qAlpha(again.pixel(x, y)) > 0;
  EXPECT_GT(opaque, 500);
  // Frames drawn later never draw over one a caller still holds, and the
  // image carries the ratio asked for.
  const auto& comp = *a->composition();
  // Half the animation away from the frame drawn before, wrapped to stay in range, so that the two
  // pictures are likely to differ.
  const int other = (frame + comp.frameCount() / 2) % comp.frameCount();
  const QImage kept = comp.render(other, QSize(96, 96), 2.0);
  // copy() makes separate pixels. A plain assignment would share them with kept, and the
  // comparison below would then prove nothing.
  const QImage keptCopy = kept.copy();
  EXPECT_EQ(kept.devicePixelRatio(), 2.0);
  // Four other frames at the same size and ratio: were the drawing buffer reused, they would
  // overwrite the picture in kept.
  for (int k = 1; k <= 4; ++k) comp.render((other + k * 7) % comp.frameCount(), QSize(96, 96), 2.0);
  EXPECT_EQ(kept, keptCopy);
  EXPECT_EQ(comp.render(other, QSize(96, 96), 2.0), keptCopy);
  // An asset that does not decode shows nothing and does not play.
  auto* broken = new LottieAnimation(sized("assets/svg/back.svg", 10, 10), &host, clock);
  ASSERT_TRUE(QTest::qWaitFor([&] { return broken->failed(); }, 5000));
  EXPECT_FALSE(broken->isPlaying());
}

TEST(LottieAnimationTest, OnceWithoutRepeatAndDrivenOnlyByItsDriver) {
  FakeClock clock;
  QWidget host;
  auto op = sized(assets::animation::loading.path);
  op.repeat = false;
  auto* once = new LottieAnimation(op, &host, clock);
  auto dp = sized(assets::animation::loading.path);
  // A driven animation ignores the clock: it stays at frame 0 until setProgress moves it.
  dp.driven = true;
  auto* driven = new LottieAnimation(dp, &host, clock);
  host.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return once->composition() && driven->composition(); }, 5000));
  // 100 ms past the end: without repeat it stops there and stays at progress 1 instead of going
  // back to the start.
  clock.advance(once->composition()->duration() + Milliseconds(100));
  EXPECT_FALSE(once->isPlaying());
  EXPECT_DOUBLE_EQ(once->progress(), 1.0);
  EXPECT_FALSE(driven->isPlaying());
  EXPECT_EQ(driven->currentFrame(), 0);
  driven->setProgress(1.0);
  // Progress 1.0 gives the last valid frame, frameCount() - 1, not one beyond it.
  EXPECT_EQ(driven->currentFrame(), driven->composition()->frameCount() - 1);
}
