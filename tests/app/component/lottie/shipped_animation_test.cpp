#include <gtest/gtest.h>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "component/lottie/dot_lottie.h"
#include "component/lottie/lottie_cache.h"
#include "component/lottie/lottie_composition.h"
#include "core/asset/asset_refs.h"
#include "gen/assets.gen.h"

using namespace zorva;

namespace shipped_art {

// Pixels whose colour moved by more than a faint edge shimmer. (Plain loops:
// the tall canvases have close to a million pixels per frame.)
int changedPixels(const QImage& a, const QImage& b) {
  int changed = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      // Most pixels of two frames are alike; only unlike ones are compared
      // channel by channel.
      if (pa[x] == pb[x]) continue;
      changed += std::abs(qRed(pa[x]) - qRed(pb[x])) > 24 || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > 24 ||
                 std::abs(qBlue(pa[x]) - qBlue(pb[x])) > 24 || std::abs(qAlpha(pa[x]) - qAlpha(pb[x])) > 24;
    }
  }
  return changed;
}

struct Coverage {
  double drawn = 0;  // share of pixels with some paint
  int colours = 0;   // colours that each cover a visible share of the paint
};

Coverage coverageOf(const QImage& img) {
  // Coarse buckets (two bits a channel) so anti-aliased edges do not count
  // as colours.
  std::array<int, 64> buckets{};
  int drawn = 0;
  for (int y = 0; y < img.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      if (qAlpha(p[x]) < 200) continue;
      ++drawn;
      ++buckets[(qRed(p[x]) >> 6) << 4 | (qGreen(p[x]) >> 6) << 2 | qBlue(p[x]) >> 6];
    }
  }
  Coverage c;
  c.drawn = double(drawn) / (img.width() * img.height());
  for (int n : buckets)
    if (n > drawn / 100) ++c.colours;
  return c;
}

struct Art {
  const char* path;
  QSize size;  // the canvas, in the proportions its place gives it
  bool loops;  // shown in a loop: its last frame leads back into its first
  double minDrawn;
  int minColours;
};

// Tab icons and the tail play once per tap; everything else loops. Tab
// icons draw themselves from nothing in the icon's one colour with a pale
// ring; star fields are sparse by nature and cover little of their page.
const Art kArt[] = {
    {"assets/animation/connection_animation.lottie", {24, 24}, false, 0.01, 2},
    {"assets/animation/device_animation.lottie", {24, 24}, false, 0.01, 2},
    {"assets/animation/profile_animation.lottie", {24, 24}, false, 0.01, 2},
    {"assets/animation/loading.lottie", {120, 120}, true, 0.05, 3},
    {"assets/animation/no_connection.lottie", {240, 240}, true, 0.05, 3},
    {"assets/animation/no_data.lottie", {240, 240}, true, 0.05, 3},
    {"assets/animation/connection_sleeping_cat.lottie", {180, 144}, true, 0.05, 3},
    {"assets/animation/connection_flow_awake.lottie", {180, 144}, true, 0.05, 3},
    {"assets/animation/connection_opening_eyes.lottie", {180, 144}, true, 0.05, 3},
    {"assets/animation/connection_disconnect.lottie", {180, 144}, true, 0.05, 3},
    {"assets/animation/welcome.lottie", {375, 812}, true, 0.02, 3},
    {"assets/animation/welcome-tablet.lottie", {768, 1024}, true, 0.02, 3},
    {"assets/animation/twinkle_star.lottie", {375, 812}, true, 0.0002, 3},
    {"assets/animation/twinkle_star-tablet.lottie", {768, 1024}, true, 0.0002, 3},
    {"assets/animation/signup_success.lottie", {220, 320}, true, 0.05, 3},
    {"assets/animation/referral_cat.lottie", {144, 174}, true, 0.05, 3},
    {"assets/animation/tail.lottie", {110, 110}, false, 0.05, 3},
    {"assets/animation/subscription_cat_bathing.lottie", {200, 200}, true, 0.05, 3},
};

}  // namespace shipped_art

using namespace shipped_art;

TEST(ShippedAnimationTest, TableNamesEveryBundledAnimation) {
  int bundled = 0;
  for (const char* path : assets::kAllPaths) {
    if (!isDotLottiePath(path)) continue;
    ++bundled;
    EXPECT_TRUE(std::any_of(std::begin(kArt), std::end(kArt), [&](const Art& a) {
      return QString(a.path) == path;
    })) << path;
  }
  EXPECT_EQ(bundled, int(std::size(kArt)));
}

// Every animation is a picture that moves: drawn at several moments it
// covers its canvas with more than one colour, its frames differ, and a
// looping one steps from its last frame into its first no further than
// from one frame to the next.
TEST(ShippedAnimationTest, EachAnimationMovesAndIsMoreThanOneFlatShape) {
  ensureAppAssets();
  for (const Art& art : kArt) {
    SCOPED_TRACE(art.path);
    auto comp = LottieCache::decode(art.path);
    ASSERT_TRUE(comp);
    EXPECT_EQ(comp->size(), art.size);
    ASSERT_GE(comp->frameCount(), 20);
    // Small canvases are drawn larger so that thin strokes show.
    const double scale = std::max(1.0, 160.0 / std::min(art.size.width(), art.size.height()));
    const QSize px(qRound(art.size.width() * scale), qRound(art.size.height() * scale));
    auto frame = [&](int f) { return comp->render(f, px).convertToFormat(QImage::Format_ARGB32); };

    const int n = comp->frameCount();
    std::vector<QImage> shots;
    for (int k = 0; k < 6; ++k) shots.push_back(frame(k * (n - 1) / 5));
    int maxColours = 0;
    for (const QImage& s : shots) {
      const Coverage c = coverageOf(s);
      EXPECT_GT(c.drawn, art.minDrawn);
      maxColours = std::max(maxColours, c.colours);
    }
    EXPECT_GE(maxColours, art.minColours);
    int moved = 0;
    for (size_t k = 1; k < shots.size(); ++k) moved = std::max(moved, changedPixels(shots[0], shots[k]));
    EXPECT_GT(moved, px.width() * px.height() / 500);

    if (!art.loops) continue;
    int step = 0;
    for (int f = 0; f + 1 < n; f += std::max(1, n / 12))
      step = std::max(step, changedPixels(frame(f), frame(f + 1)));
    const int wrap = changedPixels(frame(n - 1), frame(0));
    EXPECT_LE(wrap, 2 * step + px.width() * px.height() / 1000);
  }
}

// The first-run and welcome pages lay their close button, title and
// description over the top of the scenes (scaled to fit, so the canvas's top
// is at most the page's top) and the twinkle also lies under the buttons at
// the bottom: the artwork leaves those bands empty in every frame.
TEST(ShippedAnimationTest, PageScenesLeaveTheTextBandsEmpty) {
  ensureAppAssets();
  struct Case {
    const char* path;
    int topPercent;
    int bottomPercent;
  };
  const Case cases[] = {
      {"assets/animation/welcome.lottie", 24, 0},
      {"assets/animation/welcome-tablet.lottie", 24, 0},
      {"assets/animation/twinkle_star.lottie", 24, 12},
      {"assets/animation/twinkle_star-tablet.lottie", 24, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto comp = LottieCache::decode(c.path);
    ASSERT_TRUE(comp);
    const QSize px = comp->size();
    const int top = px.height() * c.topPercent / 100;
    const int bottom = px.height() - px.height() * c.bottomPercent / 100;
    int worst = 0;
    for (int k = 0; k < 12; ++k) {
      const QImage img =
          comp->render(k * (comp->frameCount() - 1) / 11, px).convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < img.height(); ++y) {
        if (y >= top && y < bottom) continue;
        const auto* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) worst = std::max(worst, qAlpha(p[x]));
      }
    }
    EXPECT_LE(worst, 24);
  }
}

// The wheel lays the tail's 110-unit box with its bottom centre 115 right of
// and 23 above the bottom centre of the 318-unit disc: the disc's centre is
// then at (-60, -26) in the box. The tail stays off the prize segments (within
// 150 of the centre) in every frame.
TEST(ShippedAnimationTest, WheelTailStaysOffThePrizeSegments) {
  ensureAppAssets();
  auto comp = LottieCache::decode("assets/animation/tail.lottie");
  ASSERT_TRUE(comp);
  const QSize px = comp->size();
  ASSERT_EQ(px, QSize(110, 110));
  double nearest = 1e9;
  for (int k = 0; k < 12; ++k) {
    const QImage img =
        comp->render(k * (comp->frameCount() - 1) / 11, px).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
      const auto* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(p[x]) > 24) nearest = std::min(nearest, std::hypot(x + 0.5 + 60, y + 0.5 + 26));
    }
  }
  EXPECT_GE(nearest, 150);
}
