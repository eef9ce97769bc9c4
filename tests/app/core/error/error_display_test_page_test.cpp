/*
 * Drives the page that offers one button for each sample toast, in a themed window with a toast
 * layer installed. PageWorld builds that setup, finds buttons by object name and label, and its
 * press() works one from the keyboard and hands back the front card of the layer. The tests then
 * check labels and order, the kind and text of the cards, wrapping and locale, and finally grab
 * the page at several sizes. No PageWorld is shared between tests, but presses within one world
 * pile up in the same layer.
 */
#include <gtest/gtest.h>
#include <QLabel>

#include "components/button/zorva_button.h"
#include "core/error/ui/error_display_test_page.h"
#include "core/toast/toast_card.h"
#include "themed_window.h"

namespace zorva {
namespace {

using test::ThemedWindow;

// The back callback captures this to count into backs, so a PageWorld has to stay where it was
// built; a copy would leave the callback counting in the old object.
struct PageWorld {
  explicit PageWorld(AppLocale locale = AppLocale::en, QSize size = QSize(1280, 800)) : w(size, locale) {
    layer = w.installToasts();
    page = new ErrorDisplayTestPage(*w.container, [this] { ++backs; }, w.window.get());
    page->setGeometry(w.window->rect());
    page->show();
    // Runs the pending layout events, so that the widths and positions the tests measure belong to
    // the page as shown.
    QApplication::processEvents();
  }
  QList<ui::ZorvaButton*> buttons() const {
    QList<ui::ZorvaButton*> out;
    // The search by object name walks the widget tree in child order, and ItemsInOrder relies on
    // that order for its list.
    for (QWidget* b : page->findChildren<QWidget*>("error_display_test_page.button"))
      if (auto* z = dynamic_cast<ui::ZorvaButton*>(b)) out << z;
    return out;
  }
  ui::ZorvaButton* button(const QString& label) const {
    // Exact match on the accessible name; the first hit wins and an unknown label gives null.
    for (auto* b : buttons())
      if (b->accessibleName() == label) return b;
    return nullptr;
  }
  // Null comes back both for a missing button, which also records a test failure, and for a layer
  // without cards. Tests that press several buttons in a row rely on the newest card being the
  // front one.
  ToastCard* press(const QString& label) {
    ui::ZorvaButton* b = button(label);
    EXPECT_NE(b, nullptr) << label.toStdString();
    if (!b) return nullptr;
    b->setFocus();
    // The key events go to the widget itself, so it does not matter where on the page the button
    // lies, even in the narrow window sizes.
    QTest::keyClick(b, Qt::Key_Space);
    QApplication::processEvents();
    const auto cards = layer->cards();
    return cards.isEmpty() ? nullptr : dynamic_cast<ToastCard*>(cards.front());
  }
  ThemedWindow w;
  ToastLayer* layer = nullptr;
  ErrorDisplayTestPage* page = nullptr;
  int backs = 0;
};

TEST(ErrorDisplayTestPageTest, ItemsInOrder) {
  PageWorld world;
  QStringList labels;
  for (auto* b : world.buttons()) labels << b->accessibleName();
  // Compared as one list, so a missing, extra or swapped button fails here and not just a wrong
  // label.
  EXPECT_EQ(labels, (QStringList{"showErrorToastNoContext — 短文本", "showSuccessToastNoContext — 短文本",
                                 "showWarningToastNoContext — 短文本", "showErrorToastNoContext — 长文本（验证换行）",
                                 "HttpFailure.connectionTimeout", "HttpFailure.connectionError",
                                 "HttpFailure.badResponse 500", "HttpFailure.badResponse 401", "InfraFailure.unexpected",
                                 "ConnectivityFailure.noConnection", "showFailureToast — 自定义消息",
                                 "showFailureToast — 长文本自定义消息（验证换行）", "showErrorToast（有 context）",
                                 "showSuccessToast（有 context）", "showWarningToast（有 context）"}));
  QStringList headers;
  for (auto* h : world.page->findChildren<QLabel*>("error_display_test_page.header")) headers << h->text();
  EXPECT_EQ(headers, (QStringList{"NoContext Toast（无 Context）", "showFailureToast（Failure → 文案）",
                                  "Toast（有 Context 版本）"}));
  auto* title = world.page->findChild<QLabel*>("error_display_test_page.title");
  EXPECT_EQ(title->text(), "Toast 弹出测试");
  // Both centres are taken in page coordinates: on a page 1280 wide, x runs from 0 to 1279 and the
  // centre is 639. Centring the title only in the space beside the back button would miss that
  // value.
  EXPECT_EQ(title->mapTo(world.page, title->rect().center()).x(), world.page->rect().center().x())
      << "centred over the whole bar";
  QTest::mouseClick(world.page->findChild<QWidget*>("error_display_test_page.back"), Qt::LeftButton);
  EXPECT_EQ(world.backs, 1);
  // The stretching column makes every button as wide as the page less 16 a side.
  for (auto* b : world.buttons()) EXPECT_EQ(b->width(), world.buttons().front()->width());
}

TEST(ErrorDisplayTestPageTest, ButtonsShowTheirToasts) {
  PageWorld world;
  auto t = buildTranslations(AppLocale::en);
  struct Case {
    QString label;
    ToastKind kind;
    QString text;
  };
  // The Chinese literals are expected unchanged under the English locale, so those texts do not go
  // through the translations. The failure cases without a custom message do, which is why their
  // expected text is English or read from the table.
  const Case cases[] = {
      {"showSuccessToastNoContext — 短文本", ToastKind::success, "操作成功"},
      {"showWarningToastNoContext — 短文本", ToastKind::warning, "请注意：配置即将到期"},
      {"HttpFailure.badResponse 401", ToastKind::error, "Authentication failed. Please log in again."},
      {"HttpFailure.connectionTimeout", ToastKind::error, t->text("errors.network.connectionTimeout")},
      {"ConnectivityFailure.noConnection", ToastKind::error, t->text("errors.connection.noNetwork")},
      {"showFailureToast — 自定义消息", ToastKind::error, "这是通过 showFailureToast 显示的自定义消息"},
      {"showWarningToast（有 context）", ToastKind::warning, "有 context 版警告 toast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.toStdString());
    ToastCard* card = world.press(c.label);
    // ASSERT leaves the test here, because the next lines dereference the card.
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->kind(), c.kind);
    EXPECT_EQ(card->message(), c.text);
  }
  // 500 has a text of its own, not the 401 one.
  ToastCard* card = world.press("HttpFailure.badResponse 500");
  EXPECT_NE(card->message(), "Authentication failed. Please log in again.");
  EXPECT_FALSE(card->message().isEmpty());
}

TEST(ErrorDisplayTestPageTest, LongTextsWrapAndTheLocaleDecides) {
  PageWorld world(AppLocale::zhHans);
  // Kept as a number, so nothing below depends on this first card still being alive after the next
  // presses.
  const int oneLine = world.press("showSuccessToastNoContext — 短文本")->height();
  for (const char* label : {"showErrorToastNoContext — 长文本（验证换行）", "showFailureToast — 长文本自定义消息（验证换行）"}) {
    ToastCard* card = world.press(label);
    // Demands clearly more than one line: if the short card were 50 high, a long one would have to
    // reach at least 66. The width stays at 400, so longer text can only grow downwards.
    EXPECT_GT(card->height(), oneLine + 15) << label;
    EXPECT_EQ(card->width(), 400);
  }
  EXPECT_EQ(world.press("ConnectivityFailure.noConnection")->message(),
            buildTranslations(AppLocale::zhHans)->text("errors.connection.noNetwork"));
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Grabs each case twice, before and after two toasts are raised, which makes eight pictures; the
// suffix keeps their names apart. Nothing compares the pictures here, though press() still fails
// the test if a label is not found.
TEST(ErrorDisplayTestPageScreens, PageWithToasts) {
  struct Case {
    AppLocale locale;
    QSize size;
    const char* suffix;
  };
  for (const Case& c : {Case{AppLocale::en, {1280, 800}, "en_1280x800"}, Case{AppLocale::en, {420, 860}, "en_420x860"},
                        Case{AppLocale::zhHans, {1280, 800}, "zh_1280x800"},
                        Case{AppLocale::zhHans, {420, 860}, "zh_420x860"}}) {
    PageWorld world(c.locale, c.size);
    world.w.grab(QString("error_display_test_page_") + c.suffix);
    world.press("HttpFailure.badResponse 401");
    world.press("showFailureToast — 长文本自定义消息（验证换行）");
    world.w.grab(QString("error_display_test_page_toasts_") + c.suffix);
  }
}

}  // namespace
}  // namespace zorva
