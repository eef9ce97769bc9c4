#include <gtest/gtest.h>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "feature/ticket/presentation/chat/chat_message_list.h"
#include "feature/ticket/presentation/chat/chat_text_label.h"
#include "feature/ticket/presentation/chat/composer_backdrop.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::test {
namespace {

TEST(ChatTextLabelTest, RememberedAnswersAreTheLabelsOwnForEachFontTextAndWidth) {
  struct Case {
    const char* name;
    QString text;
    bool wrap;
    int fixedWidth;  // 0: none
    int pixelSize;
  };
  const QString longText = QStringLiteral(
      "Message 7: the connection dropped again after a few minutes on the office "
      "network, twice this morning.");
  const Case cases[] = {
      {"one line", QStringLiteral("Me 10:02"), false, 0, 12},
      {"wrapped at a fixed width", longText, true, 444, 14},
      {"same text, narrower", longText, true, 200, 14},
      {"same text, larger font", longText, true, 200, 18},
      {"wrapped without a width", longText, true, 0, 14},
      {"CJK", QStringLiteral("连接在办公室网络上几分钟后又断开了，今天早上已经两次。"), true, 180, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFont font;
    font.setPixelSize(c.pixelSize);
    QLabel plain(c.text);
    plain.setTextFormat(Qt::PlainText);
    auto setUp = [&](QLabel& l) {
      l.setFont(font);
      l.setWordWrap(c.wrap);
      if (c.fixedWidth) l.setFixedWidth(c.fixedWidth);
    };
    setUp(plain);
    // Twice: the second label answers from what the first one left.
    for (int round = 0; round < 2; ++round) {
      ChatTextLabel label(c.text);
      setUp(label);
      const int before = ChatTextLabel::rememberedCount();
      EXPECT_EQ(label.sizeHint(), plain.sizeHint()) << round;
      EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint()) << round;
      for (int w : {120, 200, 444, 1000}) EXPECT_EQ(label.heightForWidth(w), plain.heightForWidth(w)) << w;
      EXPECT_EQ(label.naturalWidth(),
                plain.fontMetrics().boundingRect(QRect(0, 0, 100000, 1000), 0, c.text).width());
      if (round == 1) EXPECT_EQ(ChatTextLabel::rememberedCount(), before);
    }
  }
}

// Rows as tall as the list's estimate; counts how often each is built.
struct CountingRows {
  static constexpr int kHeight = ChatMessageList::kEstimatedHeight;
  std::vector<int> builds;
  std::vector<int> widths;
  ChatMessageList::Builder builder() {
    return [this](int index, int width) -> QWidget* {
      ++builds[std::size_t(index)];
      widths.push_back(width);
      auto* row = new QWidget();
      auto* column = new QVBoxLayout(row);
      column->setContentsMargins(0, 0, 0, 0);
      auto* box = new QWidget(row);
      box->setFixedHeight(kHeight);
      column->addWidget(box);
      return row;
    };
  }
};

TEST(ChatMessageListTest, BuildsNothingWhileHiddenAndEachNearItemOnceAtTheWidthItKeeps) {
  QWidget window;
  window.resize(400, 300);
  auto* list = new ChatMessageList(&window);
  list->setGeometry(0, 0, 400, 300);
  CountingRows rows;
  rows.builds.assign(100, 0);
  list->setItems(100, rows.builder(), [](int i) { return QString::number(i); });
  EXPECT_TRUE(list->built().empty());
  window.show();
  // Taller than the view: the scroll bar is there before the first item is.
  ASSERT_TRUE(list->verticalScrollBar()->isVisible());
  const int width = list->viewport()->width();
  // A style whose scroll bars overlay the view (one an earlier test in the
  // same process may have left) takes no width from it.
  if (!list->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, list->verticalScrollBar()))
    EXPECT_LT(width, 400);
  const int h = CountingRows::kHeight;
  // The rows in view at once (starting at 0 ... 300), then the rest of two
  // window heights below it (starting up to 900) over the next turns.
  const std::size_t inView = 300 / h + 1, near = 900 / h + 1;
  EXPECT_EQ(list->built().size(), inView);
  auto settle = [&](std::size_t count) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->built().size() >= count; }, 2000)) << list->built().size();
  };
  settle(near);
  EXPECT_EQ(list->built().size(), near);
  for (std::size_t i = 0; i < rows.builds.size(); ++i) EXPECT_EQ(rows.builds[i], i < near ? 1 : 0) << i;
  for (int w : rows.widths) EXPECT_EQ(w, width);
  for (const auto& [i, w] : list->built()) EXPECT_EQ(w->geometry(), QRect(0, i * h, width, h)) << i;
  // A scroll builds only what comes near, and keeps what stays near.
  list->verticalScrollBar()->setValue(500);
  const std::size_t nearNow = 1400 / h + 1;
  settle(nearNow);
  EXPECT_EQ(rows.builds[nearNow - 1], 1);
  EXPECT_EQ(rows.builds[nearNow], 0);
  EXPECT_EQ(rows.builds[0], 1);
}

TEST(ChatMessageListTest, ItemsThatFitShowNoScrollBarAndTakeTheWholeWidth) {
  QWidget window;
  window.resize(400, 300);
  auto* list = new ChatMessageList(&window);
  list->setGeometry(0, 0, 400, 300);
  CountingRows rows;
  rows.builds.assign(3, 0);
  window.show();
  // Three rows fit in the view.
  list->setItems(3, rows.builder(), [](int i) { return QString::number(i); });
  QApplication::processEvents();
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  EXPECT_EQ(rows.builds, (std::vector<int>{1, 1, 1}));
  for (int w : rows.widths) EXPECT_EQ(w, 400);
}

// The pill as the composer draws it, under the toolkit's plain drop shadow.
class PlainShadowPill : public QWidget {
 public:
  explicit PlainShadowPill(QWidget* parent) : QWidget(parent) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 0x14));
    shadow->setOffset(8, 4);
    shadow->setBlurRadius(20);
    setGraphicsEffect(shadow);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    p.setPen(QPen(s.border, 1));
    p.setBrush(s.surface);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

// Stripes, so that a shadow drawn wrongly over them shows.
class Stripes : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF9, 0xF9, 0xF9));
    for (int y = 0; y < height(); y += 23) p.fillRect(QRect(0, y, width(), 9), QColor(0x30, 0x2E, 0x38, 200));
  }
};

TEST(ComposerBackdropTest, DrawsTheToolkitsShadowAndBlursOncePerSize) {
  QWidget host;
  ui::ZorvaTheme::attach(
      &host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  host.resize(720, 400);
  auto* ours = new Stripes(&host);
  auto* theirs = new Stripes(&host);
  ours->setGeometry(0, 0, 720, 200);
  theirs->setGeometry(0, 200, 720, 200);
  auto* backdrop = new ComposerBackdrop(ours);
  auto* plain = new PlainShadowPill(theirs);
  // A size no other test draws, so that nothing was remembered before.
  backdrop->setGeometry(40, 100, 613, 52);
  plain->setGeometry(40, 100, 613, 52);
  host.show();
  QApplication::processEvents();
  struct Step {
    const char* name;
    QRect geometry;
    int blurs;
  };
  const Step steps[] = {
      {"painted again", QRect(40, 100, 613, 52), 1},
      {"moved by whole pixels", QRect(57, 71, 613, 52), 1},
      {"resized", QRect(57, 71, 587, 52), 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    backdrop->setGeometry(s.geometry);
    plain->setGeometry(s.geometry);
    const QImage a = ours->grab().toImage(), b = theirs->grab().toImage();
    EXPECT_TRUE(a == b);
    EXPECT_EQ(backdrop->blurCount(), s.blurs);
  }
  // A second composer of a seen size draws from what was blurred.
  auto* again = new ComposerBackdrop(ours);
  again->setGeometry(QRect(57, 71, 613, 52));
  again->show();
  backdrop->hide();
  plain->setGeometry(QRect(57, 71, 613, 52));
  EXPECT_TRUE(ours->grab().toImage() == theirs->grab().toImage());
  EXPECT_EQ(again->blurCount(), 0);
}

}  // namespace
}  // namespace zorva::test
