// The application style: one thin scroll bar over the content, and scroll
// areas that show their page's colour.
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include "foundation/theme/zorva_style.h"
#include "zorva_ui_test_support.h"

namespace zorva::ui {
namespace {

using uitest::ZorvaUiTest;

// Runs each test under the application style and offers pane(), which fills a page with a scroll
// area of fixed-height rows.
class StyleTest : public ZorvaUiTest {
 protected:
  void SetUp() override {
    // Installed before the base set-up, so that whatever it creates already gets this style.
    ZorvaStyle::install();
    ZorvaUiTest::SetUp();
  }
  // A page with a scroll area holding `rows` white rows of 40 px.
  QScrollArea* pane(QWidget* page, int rows, QVBoxLayout** column = nullptr) {
    auto* area = new QScrollArea(page);
    area->setObjectName("pane");
    area->setFrameShape(QFrame::NoFrame);
    // Makes the body follow the viewport's width, which the width comparison below relies on.
    area->setWidgetResizable(true);
    auto* body = new QWidget();
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (int i = 0; i < rows; ++i) addRow(list);
    // Takes up the spare height, so the rows stay at the top and leave bare page below them.
    list->addStretch(1);
    area->setWidget(body);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    // Hands the list back to a caller that wants to add rows later.
    if (column) *column = list;
    return area;
  }
  static void addRow(QVBoxLayout* list) {
    auto* row = new QLabel(QStringLiteral("Row"));
    row->setFixedHeight(40);
    row->setAutoFillBackground(true);
    QPalette pal = row->palette();
    pal.setColor(QPalette::Window, Qt::white);
    row->setPalette(pal);
    // Inserts before the closing stretch. While pane() is still filling an empty list the first
    // index is -1, which Qt treats as append; the rows look alike, so their order does not matter.
    list->insertWidget(list->count() - 1, row);
  }
};

TEST_F(StyleTest, ScrollBarIsThinWithoutArrowButtons) {
  auto* bar = show(new QScrollBar(Qt::Vertical), QSize(8, 200));
  bar->setRange(0, 300);
  bar->setPageStep(100);
  // The style is asked directly, so the option carries the range, page step and position itself;
  // the position 300 is set here and not on the bar.
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Vertical;
  opt.minimum = 0;
  opt.maximum = 300;
  opt.pageStep = 100;
  opt.sliderPosition = 300;
  opt.rect = QRect(0, 0, 8, 200);
  auto* style = bar->style();
  EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent, &opt, bar), ZorvaStyle::kBarExtent);
  for (auto sub : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarFirst,
                   QStyle::SC_ScrollBarLast})
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &opt, sub, bar).isEmpty()) << sub;
  // Thumb as long as the visible share, at the end when scrolled to the end.
  const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  // The groove is 200 px and shows 100 of 300 + 100 units: 200 * 100 / 400 = 50. At the maximum
  // the thumb ends on the last pixel row, 199.
  EXPECT_EQ(thumb.height(), 50);
  EXPECT_EQ(thumb.bottom(), 199);
}

TEST_F(StyleTest, PaneKeepsItsWidthWhenTheScrollBarComes) {
  auto* page = show(new QWidget(), QSize(400, 300));
  QVBoxLayout* list = nullptr;
  auto* area = pane(page, 2, &list);
  // The page was already visible when the pane was added, and Qt shows and lays out such children
  // through queued events, so these must run before a width is read.
  QApplication::processEvents();
  const int before = area->viewport()->width();
  EXPECT_EQ(before, 400);
  // Two rows need 80 px of the 300; 22 rows need 880, so the bar has to appear. It lies over the
  // content, which is why the viewport keeps its 400 px.
  for (int i = 0; i < 20; ++i) addRow(list);
  QApplication::processEvents();
  area->widget()->adjustSize();
  QApplication::processEvents();
  ASSERT_TRUE(area->verticalScrollBar()->isVisible());
  EXPECT_EQ(area->viewport()->width(), before);
  EXPECT_EQ(area->widget()->width(), before);
  page->grab().save(QDir::temp().filePath("zorva_style_scrolling_pane.png"));
}

TEST_F(StyleTest, ScrollAreaShowsItsPageColourBelowTheLastRow) {
  struct Case {
    const char* name;
    std::optional<QColor> page;  // none: the page paints nothing of its own
    QColor expected;
  };
  const Case cases[] = {
      {"white page", QColor(Qt::white), QColor(Qt::white)},
      {"tinted page", QColor(0xFFF9F9F9), QColor(0xFFF9F9F9)},
      {"unpainted page", std::nullopt, QColor(0xFFFFFFFF)},
  };
  for (const auto& c : cases) {
    auto* page = new QWidget();
    if (c.page) {
      page->setAutoFillBackground(true);
      QPalette pal = page->palette();
      pal.setColor(QPalette::Window, *c.page);
      page->setPalette(pal);
    }
    pane(page, 2);
    show(page, QSize(300, 200));
    // Grabs the host and not the page, so that a page that paints nothing shows what lies behind
    // it.
    const QImage shot = host_->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(150, 20)).rgb(), QColor(Qt::white).rgb()) << c.name;
    // The two rows end at y = 80, so this point is below them; the next one is in the bottom right
    // corner, near where a scroll bar would stand.
    EXPECT_EQ(QColor(shot.pixel(150, 150)).rgb(), c.expected.rgb()) << c.name;
    EXPECT_EQ(QColor(shot.pixel(295, 195)).rgb(), c.expected.rgb()) << c.name;
    // Removes the page before the next case shows its own in the same host.
    delete page;
  }
}

}  // namespace
}  // namespace zorva::ui
