/*
 * Checks cards, avatars, list items, the empty state and paragraph layout by filling a parameter
 * struct, building the widget from it and reading back colours, sizes and callbacks. Some cases
 * query a widget on the stack that is not shown, while those that click, hover or measure children
 * first pass it to the fixture's show(). The card and avatar cases change a live widget by editing
 * the same struct and calling setParams again, so fields set earlier stay in force until they are
 * reset.
 */
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "components/display/zorva_avatar.h"
#include "components/display/zorva_card.h"
#include "components/display/zorva_empty_state.h"
#include "components/display/zorva_list_item.h"
#include "foundation/text/zorva_text.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class DisplayTest : public ZorvaUiTest {};

TEST_F(DisplayTest, CardDecorationPerState) {
  ZorvaBoxDecoration plain;
  ZorvaBoxDecoration gradient;
  gradient.gradient = {argb(0xFFEFEEFD), argb(0xFFD3E3FA)};
  ZorvaBoxDecoration selected;
  selected.color = argb(0xFFEFEEFD);
  struct Case {
    const char* name;
    ZorvaBoxDecoration deco;
    bool selected;
    ZorvaStates states;
    // Packed as 0xAARRGGBB, the form QColor::rgba() returns. Plain rest expects the hover grey
    // with zero alpha, so a colour must be set even when nothing is visible. The 0 of the gradient
    // rest row is not compared.
    quint32 color;
    bool gradient;
  } cases[] = {
      {"plain rest", plain, false, {}, 0x00F9F9F9, false},
      {"plain hover", plain, false, {false, true, false}, 0xFFF9F9F9, false},
      {"plain pressed", plain, false, {false, true, true}, 0xFFE7E6EA, false},
      {"selected rest", plain, true, {}, 0xFFEFEEFD, false},
      {"selected hover", plain, true, {false, true, false}, 0xFFF9F9F9, false},
      {"gradient rest", gradient, false, {}, 0, true},
      {"gradient hover", gradient, false, {false, true, false}, 0xFFF9F9F9, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZorvaCardParams p;
    p.onTap = [] {};
    p.decoration = c.deco;
    // Passed in every row, so the unselected rows also prove that it is ignored until selected is
    // true.
    p.selectedDecoration = selected;
    p.selected = c.selected;
    ZorvaCard card(p);
    auto d = card.decorationFor(c.states);
    EXPECT_EQ(d.hasGradient(), c.gradient);
    // The colour is read only where no gradient is expected. Gradient hover belongs here too: the
    // flat hover grey replaces the gradient instead of lying over it.
    if (!c.gradient) {
      EXPECT_EQ(d.color->rgba(), c.color);
    }
  }
}

TEST_F(DisplayTest, CardActivationAndDisabledOpacity) {
  std::vector<std::string> calls;
  ZorvaCardParams p;
  p.child = new QLabel("x");
  p.padding = ZorvaInsets::all(16);
  p.onTap = [&] { calls.push_back("tap"); };
  p.onHapticFeedback = [&] { calls.push_back("haptic"); };
  p.semanticLabel = "Default card example";
  auto* card = show(new ZorvaCard(p), QSize(200, 80));
  click(card);
  card->setFocus(Qt::TabFocusReason);
  key(card, Qt::Key_Space);
  // Each activation gives the haptic callback before the tap, by mouse as well as by Space, so two
  // activations leave four entries in this order.
  EXPECT_EQ(calls, (std::vector<std::string>{"haptic", "tap", "haptic", "tap"}));
  EXPECT_EQ(card->accessibleName(), "Default card example");
  // Hover animates in; leaving drops it at once.
  ZorvaThemeHost::instance().setDisableAnimations(false);
  hover(card);
  // The drawn colour lags behind its target while the fade runs, so it is polled for up to five
  // seconds. The check after unhover has no wait and would fail if leaving faded too.
  EXPECT_TRUE(QTest::qWaitFor([&] { return card->drawnDecoration().color->rgba() == 0xFFF9F9F9u; }, 5000))
      << std::hex << card->drawnDecoration().color->rgba();
  unhover(card);
  EXPECT_EQ(card->drawnDecoration().color->alpha(), 0);
  ZorvaThemeHost::instance().setDisableAnimations(true);
  // p still points to the label handed over at construction. It is nulled so that the second set
  // of params does not pass the same widget in again.
  p.child = nullptr;
  p.enabled = false;
  card->setParams(p);
  EXPECT_DOUBLE_EQ(card->targetOpacity(), 0.38);
  hover(card);
  EXPECT_FALSE(card->states().hovered);
  click(card);
  // Still the four calls from before: the click on the disabled card added neither a haptic nor a
  // tap.
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(DisplayTest, AvatarContentAndIconSize) {
  ZorvaAvatarParams p;
  p.size = ZorvaAvatarSize::large;
  // An explicit diameter wins over the size preset: 88 gives an 88 by 88 widget. Once it is reset
  // below, the medium preset decides and gives 36 by 36.
  p.diameter = 88;
  ZorvaAvatar a(p);
  EXPECT_DOUBLE_EQ(a.iconSize(), 48);
  EXPECT_EQ(a.size(), QSize(88, 88));
  EXPECT_EQ(a.content(), "empty_icon");
  // No file exists at this path, so the avatar must fall back to the placeholder icon instead of
  // reporting an image.
  p.image = "/nonexistent/picture.png";
  a.setParams(p);
  EXPECT_EQ(a.content(), "empty_icon");
  p.diameter.reset();
  p.size = ZorvaAvatarSize::medium;
  a.setParams(p);
  EXPECT_EQ(a.size(), QSize(36, 36));
}

TEST_F(DisplayTest, ListItemSurfaceAlignmentAndTap) {
  ZorvaListItemParams p;
  p.title = "Label";
  auto* plain = show(new ZorvaListItem(p), QSize(335, 58));
  // Without onTap the row has no card surface at all, yet it still shows the chevron.
  EXPECT_EQ(plain->card(), nullptr);
  EXPECT_NE(plain->findChild<QWidget*>("zorva_list_item.chevron"), nullptr);
  EXPECT_EQ(plain->heightForWidth(335), 60);  // 20 + chevron 20 + 20
  int taps = 0;
  p.onTap = [&] { ++taps; };
  p.subtitle = "Exhibiting information";
  auto* tappable = show(new ZorvaListItem(p), QSize(335, 80));
  ASSERT_NE(tappable->card(), nullptr);
  auto* chevron = tappable->findChild<QWidget*>("zorva_list_item.chevron");
  ASSERT_NE(chevron, nullptr);
  EXPECT_TRUE(chevron->isVisible());
  // The chevron sits flush with the right edge: 335 wide minus its own 20 gives x = 315.
  EXPECT_EQ(chevron->geometry(), QRect(315, 29, 20, 20));
  EXPECT_EQ(tappable->card()->objectName(), "zorva_list_item.surface");
  EXPECT_EQ(tappable->rowAlignment(), Qt::AlignVCenter);
  click(tappable->card());
  EXPECT_EQ(taps, 1);
  p.onTap = nullptr;
  p.trailing = new QLabel("Button");
  ZorvaListItem custom(p);
  // The same title and subtitle were centred vertically in the tappable row. Here the tap handler
  // is gone and a custom trailing view is set, and the row aligns to the top.
  EXPECT_EQ(custom.rowAlignment(), Qt::AlignTop);
}

// A text of two million letters without a blank, shown on one line: only
// what fits is laid out, the rest ends in an ellipsis, and a row asked its
// height again and again lays its text out once. Laying out the whole text
// took minutes.
TEST_F(DisplayTest, AHugeTextWithoutBlanksIsLaidOutOnlyUpToItsLineLimit) {
  const QString huge(2'000'000, QChar('x'));
  const ZorvaTextStyle style;
  QElapsedTimer timer;
  // One timer runs to the end of the test, so the five seconds cover measuring, painting and the
  // list item together.
  timer.start();
  EXPECT_EQ(paragraphHeight(huge, style, 300, 1), style.lineHeight());
  EXPECT_EQ(paragraphHeight(huge, style, 300, 2), 2 * style.lineHeight());
  QImage image(300, 60, QImage::Format_ARGB32);
  QPainter painter(&image);
  drawParagraph(painter, QRectF(0, 0, 300, 60), huge, style, Qt::black, Qt::AlignLeft, 2);
  drawLine(painter, QRectF(0, 0, 300, 20), huge, style, Qt::black);
  painter.end();
  // Texts with blanks still wrap at their words, up to the limit.
  const QString words = QString("word ").repeated(200);
  EXPECT_EQ(paragraphHeight(words, style, 300, 2), 2 * style.lineHeight());
  // Without a line limit the 200 words run past two lines, which shows that the limit, not the
  // text, held the height down just above.
  EXPECT_GT(paragraphHeight(words, style, 300), 2 * style.lineHeight());
  EXPECT_EQ(paragraphHeight("one two", style, 300, 3), style.lineHeight());

  ZorvaListItemParams p;
  p.title = huge;
  p.titleMaxLines = 1;
  p.subtitle = huge;
  p.subtitleMaxLines = 1;
  auto* row = show(new ZorvaListItem(p), QSize(335, 80));
  // The width alternates between 335 and 334, so a cache that remembered only the latest width
  // would miss on each of the 200 calls.
  for (int i = 0; i < 200; ++i) row->heightForWidth(335 - i % 2);
  EXPECT_GT(row->heightForWidth(335), 0);
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(DisplayTest, EmptyStateIsAtMostMaxWidthWide) {
  ZorvaEmptyState e("Nothing here", "Items you add appear here.");
  EXPECT_EQ(e.sizeHint().width(), 360);
  // Offered 800, far more than the 360 it asks for, the widget still needs a height of 46.
  EXPECT_EQ(e.heightForWidth(800), 18 + 8 + 20);
}
