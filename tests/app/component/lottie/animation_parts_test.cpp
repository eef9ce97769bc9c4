/*
 * Checks the small animated parts: the spinner's arc and angle, the icon that plays on a tap, and
 * the empty state for a lost connection. Time comes from the fixture's clock, so angles and play
 * ends are exact, while decoding an animation is waited for on the event loop.
 */
#include <gtest/gtest.h>

#include "component/button/qelt_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/lottie/lottie_animation.h"
#include "component/lottie/lottie_icon_animation.h"
#include "component/spinner/rotating_spinner.h"
#include "core/localization/locale_settings.h"
#include "gen/assets.gen.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

using AnimationPartsTest = ViewTest;

TEST_F(AnimationPartsTest, SpinnerArcSquareAndRestingAngle) {
  EXPECT_EQ(RotatingSpinner::arcRect(QSizeF(20, 20)), QRectF(1, 1, 18, 18));
  // The arc takes a centred square from the shorter side, less 1 all round: 20 - 2 = 18, and in a
  // width of 40 it starts at (40 - 18) / 2 = 11.
  EXPECT_EQ(RotatingSpinner::arcRect(QSizeF(40, 20)), QRectF(11, 1, 18, 18));
  EXPECT_EQ(RotatingSpinner::arcRect(QSizeF(40, 20)).center(), QPointF(20, 10));
  auto* s = show(new RotatingSpinner(20, 20, std::nullopt, 2, true, nullptr, clock_));
  EXPECT_EQ(s->color(), ui::argb(0xFFA8A7B0));
  clock_.advance(Milliseconds(250));
  EXPECT_NEAR(s->value(), 0.25, 1e-9);
  // Stopping returns the angle to 0, and time passing while stopped adds nothing.
  s->setSpinning(false);
  EXPECT_EQ(s->value(), 0);
  clock_.advance(Milliseconds(300));
  EXPECT_EQ(s->value(), 0);
  s->setSpinning(true);
  EXPECT_EQ(s->value(), 0);  // the turn starts from the top
  // A turn takes 1000 ms, so 1100 ms is one full turn and 0.1 of the next.
  clock_.advance(Milliseconds(1100));
  EXPECT_NEAR(s->value(), 0.1, 1e-9);
}

TEST_F(AnimationPartsTest, IconAnimationPlaysOncePerTapAndAgainAfterItsEnd) {
  auto* icon = show(new LottieIconAnimation(assets::svg::devicePageIcon, assets::animation::deviceAnimation,
                                            24, nullptr, clock_));
  click(icon);
  // A tap during play is ignored, so plays() stays at 1.
  click(icon);
  EXPECT_TRUE(icon->isPlaying());
  EXPECT_EQ(icon->plays(), 1);
  // The length is known only once the composition has been decoded.
  ASSERT_TRUE(QTest::qWaitFor([&] { return icon->animation() && icon->animation()->composition(); }, 5000));
  clock_.advance(icon->animation()->composition()->duration() + Milliseconds(32));
  EXPECT_FALSE(icon->isPlaying());
  click(icon);
  EXPECT_EQ(icon->plays(), 2);
}

TEST_F(AnimationPartsTest, NoConnectionStateTakesTheLocaleOfItsConstruction) {
  LocaleSettings::instance().setLocale(AppLocale::en);
  auto* en = show(new QeltEmptyState(QeltEmptyState::noConnection(), nullptr, clock_), QSize(420, 700));
  EXPECT_EQ(en->params().title, "No internet connection");
  EXPECT_EQ(en->params().description, "Please check your network connection and try again.");
  EXPECT_EQ(en->params().buttonText, "Refresh");
  EXPECT_STREQ(en->params().lottiePath.toLatin1().constData(), "assets/animation/no_connection.lottie");
  EXPECT_EQ(en->animation()->sizeHint(), QSize(240, 240));
  LocaleSettings::instance().setLocale(AppLocale::zhHans);
  // The texts were fixed at construction, so the existing state stays English; a new one picks up
  // the change.
  EXPECT_EQ(en->params().title, "No internet connection");
  auto* zh = show(new QeltEmptyState(QeltEmptyState::noConnection(), nullptr, clock_), QSize(420, 700));
  EXPECT_NE(zh->params().title, "No internet connection");
  EXPECT_FALSE(zh->params().title.isEmpty());
  // The locale settings are one shared instance, so English is put back.
  LocaleSettings::instance().setLocale(AppLocale::en);
}
