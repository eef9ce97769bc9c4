/*
 * Covers toasts from the show functions down to the cards in the toast layer. A show function
 * hands its message to the current ToastLayer, which builds a card, puts it on top of the column
 * and schedules its leaving on a clock; a progress toast adds a controller that changes or
 * dismisses its card later. RecordingToastHost supplies a window, a layer, a manual clock and a
 * record of what was shown, so time passes only when a test advances it. The later tests use whole
 * windows for pictures, clicks, sliding and stacking.
 */
#include <gtest/gtest.h>
#include <QApplication>

#include "core/error/app_failures.h"
#include "core/theme/app_theme.h"
#include "core/toast/qelt_progress_toast_controller.h"
#include "core/toast/toasts.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/overlay_host.h"
#include "run_task.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "i18n/app_locale.h"
#include "manual_animation_clock.h"
#include "recording_toast_host.h"
#include "themed_window.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace zorva {
namespace {

using test::RecordingToastHost;
using Shown = RecordingToastHost::Shown;

// Animations are switched off so that cards are in place at once. The switch sits in a
// process-wide object, hence the reset in TearDown.
class ToastsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::ZorvaThemeHost::instance().setDisableAnimations(true); }
  void TearDown() override { ui::ZorvaThemeHost::instance().setDisableAnimations(false); }
  std::shared_ptr<Translations> en = buildTranslations(AppLocale::en);
};

// Cards still in the layer, leaving ones included.
int cardsInLayer(const RecordingToastHost& host) {
  int n = 0;
  // Goes through the layer's children, because a card that is leaving no longer counts as on
  // screen but exists until its exit is over.
  for (QObject* o : host.layer()->children()) n += dynamic_cast<ToastCard*>(o) ? 1 : 0;
  return n;
}

// The column is sorted newest first, so the front card belongs to the latest show call. Null when
// there is no card.
ToastCard* topCard(const RecordingToastHost& host) {
  const auto cards = host.layer()->cards();
  return cards.isEmpty() ? nullptr : dynamic_cast<ToastCard*>(cards.front());
}

TEST_F(ToastsTest, EntryPointsShowTheirKindWithItsColourAndIcon) {
  RecordingToastHost host;
  // A child of the host's window, so that the variants with a context find the theme through it.
  QWidget page(host.window());
  struct Case {
    std::function<void()> show;
    ToastKind kind;
    QRgb colour;
    bool icon;
  };
  // The first four rows go without a context, the last four take the page; both ways must give the
  // same look. Info is the one kind without an icon.
  const Case cases[] = {
      {[] { showErrorToastNoContext("e"); }, ToastKind::error, 0xFFFF1D14, true},
      {[] { showWarningToastNoContext("w"); }, ToastKind::warning, 0xFFFF9F08, true},
      {[] { showInfoToastNoContext("i"); }, ToastKind::info, 0xFF44414C, false},
      {[] { showSuccessToastNoContext("s"); }, ToastKind::success, 0xFF36B836, true},
      {[&] { showErrorToast("e", &page, true); }, ToastKind::error, 0xFFFF1D14, true},
      {[&] { showWarningToast("w", &page); }, ToastKind::warning, 0xFFFF9F08, true},
      {[&] { showInfoToast("i", &page); }, ToastKind::info, 0xFF44414C, false},
      {[&] { showSuccessToast("s", &page); }, ToastKind::success, 0xFF36B836, true},
  };
  for (const Case& c : cases) {
    c.show();
    ToastCard* card = topCard(host);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->kind(), c.kind);
    EXPECT_EQ(card->color().rgba(), c.colour);
    EXPECT_EQ(card->findChild<QWidget*>("icon") != nullptr, c.icon);
    EXPECT_EQ(card->objectName(), "qelt-toast-surface");
    EXPECT_GE(card->height(), 44);
  }
  // The record grows with each show call, whatever has happened to the cards since.
  EXPECT_EQ(host.shown.size(), 8u);
}

// Leaving the custom message out and passing an empty one are different things: the first falls
// back to the failure's own text, the second shows an empty error toast.
TEST_F(ToastsTest, FailureToastTakesAnEmptyCustomMessageAsGiven) {
  RecordingToastHost host;
  const NoConnectionFailure failure = ConnectivityFailure::noConnection();
  showFailureToast(failure, *en);
  showFailureToast(failure, *en, QString());
  showFailureToast(failure, *en, QString("custom"));
  ASSERT_EQ(host.shown.size(), 3u);
  EXPECT_EQ(host.shown[0], (Shown{ToastKind::error, failure.present(*en)}));
  EXPECT_FALSE(host.shown[0].text.isEmpty());
  EXPECT_EQ(host.shown[1], (Shown{ToastKind::error, ""}));
  EXPECT_EQ(host.shown[2], (Shown{ToastKind::error, "custom"}));
}

TEST_F(ToastsTest, WithoutALayerToastsAreDroppedQuietly) {
  // A precondition: a layer left alive by an earlier test would receive these toasts and make the
  // checks meaningless.
  ASSERT_EQ(ToastLayer::current(), nullptr);
  EXPECT_NO_THROW(showErrorToastNoContext("nobody sees this"));
  QWidget themed;
  ui::ZorvaTheme::attach(&themed, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  auto progress = showProgressToast(&themed, [](int p) { return QString::number(p); }, 0.5);
  // The caller still gets a controller, just with an item that has no card. update() and dismiss()
  // can be called on it as usual, and it records its dismissal, so callers need no null check.
  EXPECT_TRUE(progress->item().detached());
  EXPECT_NO_THROW(progress->update(0.7));
  EXPECT_NO_THROW(progress->dismiss());
  EXPECT_TRUE(progress->dismissed());
}

TEST_F(ToastsTest, WithoutTheTokensContextToastsFailAndOthersAreDropped) {
  RecordingToastHost host;
  // Takes the tokens away from the window and so from the layer inside it, while the layer itself
  // stays current.
  ui::ZorvaTheme::attach(host.window(), nullptr);
  QWidget bare;
  // With a context, the missing tokens reach the caller as an exception. Without one, there is no
  // widget to blame and the toast is dropped.
  EXPECT_THROW(showErrorToast("x", &bare), std::logic_error);
  // The card is built in the layer, which has no tokens either: nothing shows.
  EXPECT_NO_THROW(showErrorToastNoContext("x"));
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(ToastsTest, ColumnAtTheTopCentreNewestFirstAtMostTen) {
  RecordingToastHost host;
  // Eleven toasts for ten places: the newest is in front, and "toast 1" has to make room, which
  // leaves "toast 2" as the oldest.
  for (int i = 1; i <= 11; ++i) showInfoToastNoContext(QString("toast %1").arg(i));
  const auto onScreen = host.onScreen();
  ASSERT_EQ(onScreen.size(), 10u);
  EXPECT_EQ(onScreen.front().text, "toast 11");
  EXPECT_EQ(onScreen.back().text, "toast 2");
  const QList<QWidget*> cards = host.layer()->cards();
  // A card is 400 wide and centred, so it starts at (1280 - 400) / 2 = 440, with 12 above it.
  EXPECT_EQ(cards[0]->geometry().topLeft(), QPoint((1280 - 400) / 2, 12));
  EXPECT_EQ(cards[0]->width(), 400);
  // QRect::bottom() is the last row inside the card, so a larger y means that the second card
  // doesn't overlap the first.
  EXPECT_GT(cards[1]->y(), cards[0]->geometry().bottom());
  // The first one leaves with its animation, then is gone.
  const qint64 first = 1;
  EXPECT_TRUE(host.layer()->isLeaving(first) || !host.layer()->find(first));
}

TEST_F(ToastsTest, ShortToastsLeaveAfterTwoSecondsOnTheClock) {
  RecordingToastHost host;
  showSuccessToastNoContext("saved");
  // Stops one millisecond short of 2 s, and the next step completes it; together they pin the
  // moment exactly.
  host.clock.advance(Milliseconds(1999));
  EXPECT_EQ(host.onScreen().size(), 1u);
  host.clock.advance(Milliseconds(1));
  EXPECT_TRUE(host.onScreen().empty());
  // Still there during the exit animation, gone after it.
  EXPECT_EQ(cardsInLayer(host), 1);
  host.clock.advance(ToastLayer::kAnimation);
  // Gives the queued removal of the card a chance to run before the count.
  QApplication::processEvents();
  EXPECT_EQ(cardsInLayer(host), 0);
  // The 4 s check finds nothing left and does nothing.
  EXPECT_EQ(host.layer()->scheduled(), 1);
  // The clock stands at 2 s plus the exit animation, so another 2 s takes it past the 4 s check.
  // Nothing may stay scheduled after that, neither in the layer nor on the clock.
  host.clock.advance(Milliseconds(2000));
  EXPECT_EQ(host.layer()->scheduled(), 0);
  EXPECT_EQ(host.clock.pendingTimers(), 0);
}

TEST_F(ToastsTest, LongMessagesWrapInsideTheCard) {
  RecordingToastHost host;
  showInfoToastNoContext("short");
  const int oneLine = topCard(host)->height();
  showErrorToastNoContext(QString("这是一条很长的错误提示消息，用于验证 toast 能否正确换行显示，而不是被截断。").repeated(3));
  // Compares with a one-line card instead of a fixed height, which depends on the font. The margin
  // of 20 asks for real extra lines, not a few pixels of difference.
  EXPECT_GT(topCard(host)->height(), oneLine + 20);
}

TEST_F(ToastsTest, ProgressPercentRoundsHalvesAwayFromZeroWithinZeroToHundred) {
  // The halves are the interesting rows: 0.125 is 12.5 % and gives 13, and 0.005 is 0.5 % and
  // gives 1, where rounding to even would give 12 and 0. Values outside 0 to 1 are clamped, so
  // -0.2 gives 0 and 1.7 gives 100.
  const std::pair<double, int> cases[] = {{-0.2, 0}, {1.7, 100}, {0.125, 13}, {0.5, 50}, {0.005, 1}, {0.0, 0}};
  for (auto [progress, percent] : cases) {
    SCOPED_TRACE(progress);
    EXPECT_EQ(QeltProgressToastController::progressPercent(progress), percent);
  }
}

// Walks one controller through its states in order: progress, success, back to progress, success
// twice, dismissed. The steps build on each other and on the time already passed on the clock, so
// they can't be reordered.
TEST_F(ToastsTest, ProgressToastUpdatesSucceedsAndDismisses) {
  RecordingToastHost host;
  auto label = [](int p) { return QString("Downloading %1%").arg(p); };
  auto c = showProgressToast(host.window(), label, 0.125);
  ASSERT_FALSE(c->item().detached());
  EXPECT_EQ(topCard(host)->kind(), ToastKind::info);
  EXPECT_EQ(topCard(host)->message(), "Downloading 13%");
  // builds() counts how often the card was built, which shows whether an update did any work.
  const int builds = c->builds();
  // The same percentage changes nothing.
  c->update(0.13);
  // 0.13 is 13 %, the same as the rounded 0.125 from the start.
  EXPECT_EQ(c->builds(), builds);
  c->update(0.5);
  EXPECT_EQ(topCard(host)->message(), "Downloading 50%");
  // Success: 100 %, success look, dismissal 2 s later.
  c->showSuccess("Done");
  // The percentage jumps to 100, although the last update said 50.
  EXPECT_EQ(c->state(), (ProgressToastVisualState{100, QString("Done")}));
  EXPECT_EQ(topCard(host)->kind(), ToastKind::success);
  EXPECT_TRUE(c->dismissalPending());
  // A new update returns to progress and cancels the dismissal.
  c->update(0.6);
  EXPECT_FALSE(c->dismissalPending());
  EXPECT_EQ(topCard(host)->kind(), ToastKind::info);
  // 5 s is well past the 2 s of the success state, so a dismissal that had not been cancelled
  // would show here.
  host.clock.advance(Milliseconds(5000));
  EXPECT_FALSE(c->dismissed());
  // Twice showSuccess restarts the 2 s.
  c->showSuccess("Done");
  host.clock.advance(Milliseconds(1500));
  c->showSuccess("Done again");
  // 3 s after the first success, its own 2 s would be over. The second call came at 1.5 s and
  // moved the end to 3.5 s, which the next 500 ms reach.
  host.clock.advance(Milliseconds(1500));
  EXPECT_FALSE(c->dismissed());
  host.clock.advance(Milliseconds(500));
  EXPECT_TRUE(c->dismissed());
  // The layer has let go of the card too, so its id no longer leads anywhere.
  EXPECT_EQ(host.layer()->find(c->item().id), nullptr);
  // After dismiss, nothing.
  const int finalBuilds = c->builds();
  c->update(0.9);
  c->showSuccess("late");
  c->dismiss();
  QApplication::processEvents();
  EXPECT_EQ(c->builds(), finalBuilds);
  EXPECT_TRUE(host.layer()->cards().isEmpty());
}

// A progress step changes the text of the card on screen; only a text that
// needs another height builds the card again.
TEST_F(ToastsTest, ProgressStepsKeepTheCardOnScreenUnlessItMustGrow) {
  RecordingToastHost host;
  // Captured by reference, so the test can lengthen the text later through the same label
  // function.
  QString tail;
  auto label = [&tail](int p) { return QString("Downloading %1%").arg(p) + tail; };
  auto c = showProgressToast(host.window(), label, 0.1);
  // Becomes null if the card is deleted, so the comparison below fails when a step replaces the
  // card instead of changing its text.
  QPointer<ToastCard> card = topCard(host);
  ASSERT_NE(card, nullptr);
  const int builds = c->builds();
  const int height = card->height();
  for (double p : {0.2, 0.35, 0.99}) c->update(p);
  EXPECT_EQ(topCard(host), card.data());
  EXPECT_EQ(c->builds(), builds);
  EXPECT_EQ(card->message(), "Downloading 99%");
  EXPECT_EQ(card->accessibleName(), "Downloading 99%");
  // From here the text needs more lines than the card has, so the card may be replaced. The checks
  // below ask for the top card anew and leave the old pointer alone.
  tail = QString(" of the summer map theme, please keep the window open").repeated(3);
  c->update(0.5);
  ASSERT_NE(topCard(host), nullptr);
  EXPECT_EQ(topCard(host)->message(), label(50));
  EXPECT_GT(topCard(host)->height(), height);
  // The height is just what the text needs at the card's width, so no line is cut off and no space
  // is left over.
  EXPECT_EQ(topCard(host)->height(), topCard(host)->heightForWidth(topCard(host)->width()));
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Pictures of the toast stack at both window sizes, in English and Chinese.
TEST(ToastScreens, ToastStack) {
  // One picture for each pair of language and window size; the names carry both, so the files
  // don't overwrite each other.
  struct Case {
    AppLocale locale;
    QSize size;
    const char* name;
  };
  for (const Case& c : {Case{AppLocale::en, {1280, 800}, "toast_stack_en_1280x800"},
                        Case{AppLocale::en, {420, 860}, "toast_stack_en_420x860"},
                        Case{AppLocale::zhHans, {1280, 800}, "toast_stack_zh_1280x800"},
                        Case{AppLocale::zhHans, {420, 860}, "toast_stack_zh_420x860"}}) {
    test::ThemedWindow w(c.size, c.locale);
    auto* backdrop = new QLabel(c.locale == AppLocale::en ? "Home screen" : "首页", w.window.get());
    backdrop->setGeometry(w.window->rect());
    backdrop->setAlignment(Qt::AlignCenter);
    backdrop->show();
    // The layer comes after the backdrop, since the cards have to be drawn above it. The show
    // calls below need the layer to exist, or their toasts would be dropped.
    w.installToasts();
    const auto t = buildTranslations(c.locale);
    showSuccessToastNoContext(t->text("pages.auth.logoutSuccess"));
    showWarningToastNoContext(t->text("pages.auth.sessionExpired"));
    showInfoToastNoContext(c.locale == AppLocale::en ? "Theme downloaded" : "主题已下载");
    showFailureToast(ConnectivityFailure::noConnection(), *t);
    showErrorToastNoContext(c.locale == AppLocale::en
                                ? "This is a long error message that checks that a toast wraps onto several lines "
                                  "instead of being cut off at the end of the first one."
                                : "这是一条很长的错误提示消息，用于验证 toast 能否正确换行显示，而不是被截断。如果你能看到这整段文字，说明换行修复有效。");
    QWidget* top = ToastLayer::current()->cards().front();
    // Both sizes give 400, because even the narrow window of 420 has room for a full card.
    EXPECT_EQ(top->width(), std::min(400, c.size.width()));
    w.grab(c.name);
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(ToastLayerTest, ClicksBesideTheCardsReachTheScreenBelow) {
  test::ThemedWindow w;
  auto* below = new QPushButton("below", w.window.get());
  // The button fills the window, so a click that gets past the toast layer lands on it and is
  // counted.
  below->setGeometry(w.window->rect());
  below->show();
  int clicks = 0;
  QObject::connect(below, &QPushButton::clicked, [&] { ++clicks; });
  w.installToasts();
  showInfoToastNoContext("on top");
  QApplication::processEvents();
  // The card is 400 wide around x = 640, so it reaches from 440 to 839, and y = 30 lies inside it.
  // x = 200 is beside it at the same height, and y = 400 is far below.
  w.clickAt(QPoint(640, 30));  // on the card
  EXPECT_EQ(clicks, 0);
  w.clickAt(QPoint(200, 30));  // beside it
  w.clickAt(QPoint(640, 400));
  EXPECT_EQ(clicks, 2);
  // Once it has left, its place is free again.
  w.clock.advance(Milliseconds(2000) + ToastLayer::kAnimation);
  QApplication::processEvents();
  w.clickAt(QPoint(640, 30));
  EXPECT_EQ(clicks, 3);
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Two clocks run here and both must be advanced: frames moves the cards, while host.clock decides
// when a toast starts to leave and when it is removed.
TEST(ToastLayerTest, CardsSlideInAndOutOverSixHundredMilliseconds) {
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  test::ManualAnimationClock frames;
  RecordingToastHost host;
  // A child of a hidden window counts as not visible, so without this the later check that the
  // card has hidden would prove nothing.
  host.window()->show();
  showInfoToastNoContext("sliding");
  QWidget* card = host.layer()->cards().front();
  // After 60 of the 600 ms the card is still above its place; the next 700 ms go past the end, and
  // it rests at the top margin.
  frames.advanceBy(60);
  EXPECT_LT(card->y(), ToastLayer::kTopMargin);
  frames.advanceBy(700);
  EXPECT_EQ(card->y(), ToastLayer::kTopMargin);
  // Leaving: it slides away and hides, then goes when the clock says so.
  host.clock.advance(Milliseconds(2000));
  frames.advanceBy(700);
  // The card has slid out and is hidden, but it still exists. Its removal waits for the exit time
  // on host.clock.
  EXPECT_FALSE(card->isVisible());
  host.clock.advance(ToastLayer::kAnimation);
  EXPECT_EQ(cardsInLayer(host), 0);
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(ToastScreens, ToastAboveADialog) {
  test::ThemedWindow w;
  w.installToasts();
  auto dialog = showDialogRoute(w.window.get(), [](ui::ZorvaDialogRoute*) {
    auto* card = new QLabel("A dialog below the toasts");
    card->setAlignment(Qt::AlignCenter);
    card->setAutoFillBackground(true);
    card->setFixedSize(320, 160);
    return card;
  });
  showSuccessToastNoContext("Saved");
  // Opened after the dialog; still on top of it.
  const QObjectList order = w.window->children();
  EXPECT_GT(order.indexOf(ToastLayer::current()), order.indexOf(OverlayHost::of(w.window.get())->topRoute()));
  w.grab("toast_over_dialog_en_1280x800");
  // The dialog is closed first and its task run afterwards, so that nothing is still waiting when
  // the window goes away.
  OverlayHost::of(w.window.get())->popRoute();
  test::runTask(std::move(dialog));
}

}  // namespace
}  // namespace zorva
