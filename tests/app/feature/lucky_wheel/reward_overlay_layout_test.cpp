// The reward overlays as they stand in a window: every text whole inside its
// box in the longest of the shipped languages, the title on one line where
// the window gives room for it, and the close icon clear of the title at the
// frame's edge. Pictures go to build/test/png/lucky_wheel/.
#include <QLabel>
#include <QTextLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/overlay/auto_exchange_pure_vip_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/continuous_reward_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/gift_win_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_title.h"
#include "feature/lucky_wheel/presentation/ui/overlay/today_gift_overlay.h"
#include "layout_checks.h"
#include "lucky_wheel_view_test.h"
#include "platform/ui/dialog_route.h"

namespace zorva::test {
namespace {

using OverlayMaker = std::function<QWidget*(ProviderContainer&, QWidget*)>;

// The name goes into the screenshot's file name and the failure trace, while make builds a new
// overlay under whatever parent it is handed.
struct OverlayKind {
  const char* name;
  OverlayMaker make;
};

// Returns makers instead of widgets, because the parent is known only once the overlay is being
// shown and each locale and window size needs a fresh overlay.
std::vector<OverlayKind> everyRewardOverlay() {
  return {
      {"check_in",
       [](ProviderContainer& c, QWidget* r) {
         LotteryRewardDto d;
         d.giftType = LotteryGiftType::coin;
         d.coinAmount = 5;
         return new TodayGiftOverlay(c, {d}, r);
       }},
      {"prize_coin",
       [](ProviderContainer& c, QWidget* r) {
         return new GiftWinOverlay(c, {LotteryGiftType::coin, 10}, r);
       }},
      {"prize_card",
       [](ProviderContainer& c, QWidget* r) {
         return new GiftWinOverlay(c, {LotteryGiftType::premiumY2, std::nullopt}, r);
       }},
      {"streak_7", [](ProviderContainer& c, QWidget* r) { return new ContinuousRewardOverlay(c, false, r); }},
      {"streak_30", [](ProviderContainer& c, QWidget* r) { return new ContinuousRewardOverlay(c, true, r); }},
      {"exchange", [](ProviderContainer& c, QWidget* r) { return new AutoExchangePureVipOverlay(c, {}, r); }},
  };
}

class RewardOverlayLayoutTest : public LuckyWheelViewTest {
 protected:
  // Starts the overlay's coroutine without waiting for its end, lets the event loop settle, then
  // looks the frame up by object name. The caller has to check the result for null and close the
  // overlay before opening the next.
  QWidget* openOverlay(const OverlayMaker& make) {
    ProviderContainer* c = container.get();
    // The lambda captures nothing and takes all it needs as parameters. Those live in the
    // coroutine frame, whereas captures would die with this local lambda if the coroutine were
    // still suspended when openOverlay returns.
    auto show = [](QWidget* ctx, ProviderContainer* c, OverlayMaker make) -> QCoro::Task<> {
      co_await showRewardOverlay(ctx, [c, make](QWidget* r) { return make(*c, r); });
    };
    show(window.get(), c, make);
    settle();
    return find<RewardOverlayBase>("reward_overlay");
  }
};

// Runs 3 locales by 4 window sizes by 6 overlays, so 72 layouts, each opened, photographed,
// measured and closed in turn.
TEST_F(RewardOverlayLayoutTest, TextsWholeTitleOnOneLineAndTheCloseIconClearOfIt) {
  const struct {
    AppLocale locale;
    const char* tag;
  } locales[] = {{AppLocale::en, "en"}, {AppLocale::zhHans, "zh_hans"}, {AppLocale::ru, "ru"}};
  const QSize windows[] = {{1024, 720}, {1280, 800}, {420, 860}, {375, 812}};
  for (const auto& l : locales) {
    for (const auto& win : windows) {
      // Language and size are set before the overlay is built, so its texts and first layout
      // already follow them.
      useLocale(l.locale, win);
      for (const OverlayKind& kind : everyRewardOverlay()) {
        const QString shot = QStringLiteral("overlay_%1_%2x%3_%4")
                                 .arg(kind.name)
                                 .arg(win.width())
                                 .arg(win.height())
                                 .arg(l.tag);
        SCOPED_TRACE(shot.toStdString());
        QWidget* frame = openOverlay(kind.make);
        ASSERT_NE(frame, nullptr);
        window->grab().save(test::pngPath("lucky_wheel", shot));
        const QRect inWindow = test::rectIn(frame, window.get());
        // The frame must lie inside the window shrunk by 16 px per side: in the 375 by 812 window
        // that leaves an area of 343 by 780.
        EXPECT_TRUE(window->rect().adjusted(16, 16, -16, -16).contains(inWindow))
            << "the frame keeps off the window's edges";

        auto* title = frame->findChild<QLabel*>("reward_overlay.title");
        ASSERT_NE(title, nullptr);
        // One line wherever the window leaves room for it beside the route's insets.
        const int titleWidth = QFontMetrics(title->font()).horizontalAdvance(title->text());
        const int room = win.width() - 2 * ui::ZorvaDialogRoute::of(frame)->inset();
        // A title wider than the room is allowed to wrap and is not checked here. One that would
        // fit must also fit the label's own contents rectangle, or it wraps without need.
        if (titleWidth <= room)
          EXPECT_LE(titleWidth, title->contentsRect().width())
              << title->text().toStdString() << " wraps: " << titleWidth << " px wide";
        for (QLabel* label : frame->findChildren<QLabel*>()) {
          // isVisibleTo asks whether the label would show whenever the window does, so labels an
          // overlay keeps hidden are passed over along with empty ones.
          if (!label->isVisibleTo(window.get()) || label->text().isEmpty()) continue;
          const std::string fault = test::labelTextFault(label);
          EXPECT_TRUE(fault.empty()) << label->text().toStdString() << ": " << fault;
          EXPECT_TRUE(inWindow.contains(test::rectIn(label, window.get()))) << label->text().toStdString();
        }

        auto* close = frame->findChild<QeltIconButton*>("reward_overlay.close");
        ASSERT_NE(close, nullptr);
        const QRect closeRect = test::rectIn(close, window.get());
        const QRect titleRect = test::rectIn(title, window.get());
        // Growing the icon's rectangle by 8 px turns the gap into an overlap test. An icon
        // starting at x 300 grows to 292, so a title whose last pixel is 291 passes and one
        // reaching 292 fails, provided they share some height.
        EXPECT_FALSE(closeRect.adjusted(-8, -8, 8, 8).intersects(titleRect))
            << "the close icon keeps 8 px from the title";
        // Either side edge will do, but the match must be exact to the pixel, as must the top.
        const bool atAnEdge = closeRect.left() == inWindow.left() || closeRect.right() == inWindow.right();
        EXPECT_TRUE(atAnEdge && closeRect.top() == inWindow.top())
            << "the close icon sits in the frame's corner";

        // Every overlay is found under the same object name, so this one has to be gone before the
        // next lookup or the old frame could be measured again.
        closeRewardOverlay(frame);
        settle();
      }
    }
  }
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// The natural widths of the lines `text` wraps into at `width`.
std::vector<double> overlayTitleLineWidths(const QFont& font, const QString& text, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  std::vector<double> widths;
  layout.beginLayout();
  // Each line needs its width set before the next createLine call, since the width decides how
  // much text the line takes. An invalid line marks the end of the text.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    widths.push_back(line.naturalTextWidth());
  }
  layout.endLayout();
  return widths;
}

// Wraps each text twice, at the full width and at the balanced width, and compares the line counts
// and how uneven the lines are.
TEST(RewardOverlayTitleTest, AWrappedTitleBreaksIntoEvenLinesAndAShortOneKeepsItsWidth) {
  QFont font("Manrope");
  // A pixel size keeps the measured widths comparable with the pixel widths in the cases, whatever
  // the screen's DPI.
  font.setPixelSize(20);
  const QFontMetrics metrics(font);
  const struct {
    QString text;
    int width;
  } cases[] = {
      {"Check-in successful, reward earned", 300},
      {"100 coins collected, redeemed successfully", 340},
      {"Отмечайтесь подряд — получайте больше", 327},
      {"Check-in successful, reward earned one two three four five six seven", 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const int balanced = balancedWrapWidth(metrics, c.text, c.width);
    const auto greedy = overlayTitleLineWidths(font, c.text, c.width);
    const auto even = overlayTitleLineWidths(font, c.text, balanced);
    // A text that fits on one line has a spread of 0 at both widths, so the strict comparison
    // below could not hold for it.
    ASSERT_GE(greedy.size(), 2u) << "premise: it wraps at " << c.width;
    EXPECT_LE(balanced, c.width);
    EXPECT_EQ(even.size(), greedy.size()) << "no more lines than the full width gives";
    // The gap between the widest and the narrowest line: lines of 290 and 60 px give 230, lines of
    // 180 and 170 px give 10.
    const auto spread = [](const std::vector<double>& w) {
      return *std::max_element(w.begin(), w.end()) - *std::min_element(w.begin(), w.end());
    };
    EXPECT_LT(spread(even), spread(greedy)) << "the lines come out more even";
  }
  EXPECT_EQ(balancedWrapWidth(metrics, "Claim your prize", 300), 300) << "one line keeps the width";
  // A dash stays at the end of the line before it.
  RewardOverlayTitle title(QString::fromUtf8("Отмечайтесь подряд — получайте больше"), font);
  // The text is read back from the title widget, not taken from the literal, so the wrap is tested
  // on the string the label really holds.
  QTextLayout lines(title.text(), font);
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WordWrap);
  lines.setTextOption(wrap);
  lines.beginLayout();
  for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
    line.setLineWidth(balancedWrapWidth(metrics, title.text(), 327));
    // Cuts out the characters of this line and checks the first of them against the em dash.
    EXPECT_FALSE(title.text().mid(line.textStart(), line.textLength()).startsWith(QChar(0x2014)));
  }
  lines.endLayout();
}

}  // namespace
}  // namespace zorva::test
