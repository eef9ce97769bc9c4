/*
 * Drives the policy sheet with mouse and key events and checks which callbacks run and whether its
 * route ends up popped. A test builds a ThemedWindow and an OpenSheet, then calls open(), which
 * shows the sheet, finds its route on the window's overlay host and fills the record. The sheet's
 * two callbacks write into that same record, so expectations read it once the pending events have
 * run. A route that has become null counts as closed, just like one that is popped.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/sheet/policy_bottom_sheet.h"
#include "component/text/inline_text_view.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/sheet_route.h"
#include "themed_window.h"

namespace zorva {
namespace {

using test::ThemedWindow;

struct OpenSheet {
  int agreed = 0;
  QStringList pushed;
  // Weak pointers: they turn null once the route or sheet is deleted, so a test can still ask
  // about them after closing.
  QPointer<SheetRoute> route;
  QPointer<PolicyBottomSheet> sheet;
};

// Returns void because an ASSERT returns from the function it stands in; a failure here ends
// open(), not the test that called it.
void open(ThemedWindow& w, OpenSheet& s) {
  showPolicyBottomSheet(w.window.get(), *w.container, [&s] { ++s.agreed; },
                        [&s](const QString& location) { s.pushed << location; });
  QApplication::processEvents();
  OverlayHost* host = OverlayHost::of(w.window.get());
  ASSERT_NE(host, nullptr);
  s.route = dynamic_cast<SheetRoute*>(host->topRoute());
  ASSERT_NE(s.route, nullptr);
  // findChild can filter only on classes with a meta-object of their own, so the name finds a
  // plain QWidget and the cast checks the type.
  s.sheet = dynamic_cast<PolicyBottomSheet*>(s.route->findChild<QWidget*>("policy_bottom_sheet"));
  ASSERT_NE(s.sheet, nullptr);
}

void clickWidget(QWidget* target, QPoint at) {
  QTest::mouseClick(target, Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

TEST(PolicyBottomSheetTest, MainEnterAgreesOnceAtOnceAndKeypadEnterDoesNothing) {
  {
    ThemedWindow w;
    OpenSheet s;
    open(w, s);
    EXPECT_EQ(QApplication::focusWidget(), s.sheet->agreeButton());
    // Both presses are sent before the test's own processEvents; a second run of the action would
    // make the count 2.
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s.agreed, 1);
    EXPECT_TRUE(s.route.isNull() || s.route->isPopped());
  }
  {
    ThemedWindow w;
    OpenSheet s;
    open(w, s);
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so the two need
    // separate checks.
    QTest::keyClick(s.sheet->agreeButton(), Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_EQ(s.agreed, 0);
    ASSERT_FALSE(s.route.isNull());
    EXPECT_FALSE(s.route->isPopped());
    s.route->pop();
  }
}

TEST(PolicyBottomSheetTest, LinksPushTheirDocumentAndLeaveTheSheetOpen) {
  ThemedWindow w;
  OpenSheet s;
  open(w, s);
  InlineTextView* sentence = s.sheet->sentence();
  clickWidget(sentence, sentence->spanRect(1).center().toPoint());
  clickWidget(sentence, sentence->spanRect(3).center().toPoint());
  // The plain pieces are not links.
  clickWidget(sentence, sentence->spanRect(0).center().toPoint());
  EXPECT_EQ(s.pushed, (QStringList{"/TermsOfService", "/PrivacyPolicy"}));
  ASSERT_FALSE(s.route.isNull());
  EXPECT_FALSE(s.route->isPopped());
  EXPECT_EQ(s.agreed, 0);
  // Back on the sheet, agreeing still runs the action once.
  QeltButton* agree = s.sheet->agreeButton();
  clickWidget(agree, agree->rect().center());
  if (agree && !s.route.isNull()) clickWidget(agree, agree->rect().center());
  EXPECT_EQ(s.agreed, 1);
}

TEST(PolicyBottomSheetTest, BarrierCloseAndCancelRunNothing) {
  for (const char* way : {"barrier", "close", "cancel"}) {
    SCOPED_TRACE(way);
    ThemedWindow w;
    OpenSheet s;
    open(w, s);
    const QString how = way;
    if (how == "barrier")
      w.clickAt(QPoint(640, 5));
    else if (how == "close")
      clickWidget(s.sheet->closeButton(), s.sheet->closeButton()->rect().center());
    else
      clickWidget(s.sheet->cancelButton(), s.sheet->cancelButton()->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(s.route.isNull() || s.route->isPopped());
    EXPECT_EQ(s.agreed, 0);
  }
}

TEST(PolicyBottomSheetTest, TextsAndAccessibleNamesFollowTheLocaleAtOpening) {
  struct Case {
    AppLocale locale;
    const char* agree;
    const char* title;
  };
  const Case cases[] = {
      {AppLocale::en, "Agree and continue", "ZorvaVPN terms & privacy policy"},
      {AppLocale::zhHans, "同意", "同意 ZorvaVPN 的条款与政策"},
      {AppLocale::ru, "Принять и продолжить", "Условия и политика конфиденциальности ZorvaVPN"},
  };
  for (const Case& c : cases) {
    for (QSize size : {QSize(1280, 800), QSize(420, 860)}) {
      // The two loops share one body; the trace names the text and size of the failing round.
      SCOPED_TRACE(QString("%1 %2x%3").arg(c.agree).arg(size.width()).arg(size.height()).toStdString());
      ThemedWindow w(size, c.locale);
      OpenSheet s;
      open(w, s);
      EXPECT_EQ(s.sheet->agreeButton()->accessibleName(), QString::fromUtf8(c.agree));
      EXPECT_EQ(s.sheet->agreeButton()->qeltParams().text, QString::fromUtf8(c.agree));
      const auto& spans = s.sheet->sentence()->spans();
      ASSERT_EQ(spans.size(), 5u);
      EXPECT_TRUE(spans[1].onTap && spans[3].onTap);
      EXPECT_FALSE(spans[0].onTap || spans[2].onTap || spans[4].onTap);
      // The sheet sits at the bottom, 20 from the sides.
      const QRect agreeRect(s.sheet->agreeButton()->mapTo(w.window.get(), QPoint(0, 0)),
                            s.sheet->agreeButton()->size());
      EXPECT_EQ(agreeRect.left(), 20);
      // QRect::right() is left + width - 1. At a width of 1280 the last column is 1259, leaving
      // 1260 to 1279, 20 pixels, free.
      EXPECT_EQ(agreeRect.right(), size.width() - 21);
      // The file name knows only the tags en and zh_hans, so a Russian picture would take the name
      // of the Chinese one.
      if (c.locale != AppLocale::ru)
        w.grab(QString("policy_sheet_%1_%2").arg(c.locale == AppLocale::en ? "en" : "zh_hans").arg(size.width()));
      s.route->pop();
      QApplication::processEvents();
    }
  }
}

}  // namespace
}  // namespace zorva
