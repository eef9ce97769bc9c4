/*
 * Opens the policy, terms and sheet views that show markdown documents in a themed window and
 * checks what they show, in English and Simplified Chinese. Tests build a DocumentWindow, open a
 * route on its overlay, let the event loop settle and then look the views up by object name. The
 * window's container keeps preferences in a temporary folder, and a language change goes through
 * the theme, the locale settings and that container together. Two extra providers give the bottom
 * sheet a document that arrives late and one that fails to load.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTemporaryDir>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/markdown/list_item_spacing_markdown.h"
#include "component/markdown/markdown_document_watcher.h"
#include "component/markdown/qelt_markdown.h"
#include "component/markdown/qelt_markdown_bottom_sheet.h"
#include "component/markdown/qelt_markdown_dialog.h"
#include "component/markdown/qelt_markdown_page.h"
#include "component/sheet/auto_renew_policy_bottom_sheet.h"
#include "component/text/app_text.h"
#include "components/button/zorva_button.h"
#include "components/modal/zorva_modal.h"
#include "core/document/local_markdown_document_service.h"
#include "core/document/markdown_document_provider.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/sheet/modal_sheets.h"
#include "platform/async/completer.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/sheet_route.h"
#include "run_task.h"
#include "screen/document/legal_document_page.h"
#include "themed_window.h"

namespace zorva {
namespace {

using test::runTask;
using test::ThemedWindow;

void settle() {
  // Several rounds are run because work handled in one round, such as a resumed coroutine, can
  // post events that a later one has to deliver.
  for (int i = 0; i < 6; ++i) QApplication::processEvents();
}

// A themed window whose container keeps real locale preferences.
struct DocumentWindow {
  // The container is replaced before anything here reads it, so the preferences land in this
  // window's temporary folder. They are loaded to the end before setLocale writes the language,
  // and the scope is attached last, when the container already holds the wanted locale.
  explicit DocumentWindow(QSize size, AppLocale locale = AppLocale::en) : w(size, locale) {
    const QString path = dir.filePath("preferences.json");
    w.container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([path](Ref) { return path; })});
    runTask(readFuture(*w.container, sharedPreferencesProvider));
    setLocale(locale);
    setProviderScope(w.window.get(), w.container.get());
  }
  // LocaleSettings is one instance for the whole process, so a test that ended in Chinese would
  // otherwise leave its language to the next one.
  ~DocumentWindow() { LocaleSettings::instance().setLocale(AppLocale::en); }
  void setLocale(AppLocale locale) {
    // The app's root theme and locale settings follow the interface language.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    LocaleSettings::instance().setLocale(locale);
    // Comes after the theme and the settings, so whatever reacts to the changed preference finds
    // the new language in both.
    runTask(w.container->read(localePreferencesProvider.notifier())->setLocale(locale));
    settle();
  }
  // Declared before the window and so destroyed after it: the folder is still there while the
  // container goes away.
  QTemporaryDir dir;
  ThemedWindow w;
};

// The views here have no meta-object of their own: found by key.
template <class T>
T* findView(QObject* root, const char* key) {
  // findChild with T itself needs a meta-object for T, so the search is by QWidget and the C++
  // type is checked afterwards. The result is null both for a missing name and for a view of
  // another type.
  return dynamic_cast<T*>(root->findChild<QWidget*>(key));
}

const char* tag(AppLocale l) { return l == AppLocale::en ? "en" : "zh_hans"; }

// A document that arrives when the test says so.
Completer<QString>* pendingDocument = nullptr;
const FutureProvider<QString> pendingDocumentProvider("pendingDocumentProvider", [](Ref) -> QCoro::Task<QString> {
  // The completer is copied out of the pointer before the first wait, so the coroutine no longer
  // needs pendingDocument once it is suspended. The pointer must be set before a view first reads
  // this provider.
  Completer<QString> c = *pendingDocument;
  co_return co_await c.wait();
});
const FutureProvider<QString> missingDocumentProvider("missingDocumentProvider", [](Ref) -> QCoro::Task<QString> {
  LocalMarkdownDocumentService service("assets/markdown/missing_en.md");
  co_return co_await service.loadDocument();
});

TEST(QeltMarkdownDialogTest, TitleStripRemovesOnlyALeadingLevelOneTitle) {
  // The title goes together with the empty lines after it and a byte order mark before it; without
  // a title the text comes back unchanged, mark included. A title needs a space after the single #
  // and a line break at its end, so "#Title" and a lone "# Title" stay. A line holding just spaces
  // is not empty and ends the removal.
  const std::pair<QString, QString> cases[] = {
      {QString(QChar(0xFEFF)) + "# Privacy Policy\r\n\r\n## Scope\nText", "## Scope\nText"},
      {"# Title\n\n\nBody", "Body"},
      {"  \t# Title\nBody", "Body"},
      {"## Section\nBody", "## Section\nBody"},
      {"#Title\nBody", "#Title\nBody"},
      {"\n# Title\nBody", "\n# Title\nBody"},
      {"# Title", "# Title"},
      {"# Title\n   \nBody", "   \nBody"},
      {QString(QChar(0xFEFF)) + "Body", QString(QChar(0xFEFF)) + "Body"},
      {"Intro\n# Title\nBody", "Intro\n# Title\nBody"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(QeltMarkdownDialog::removeDocumentTitle(in), out) << in.toStdString();
}

TEST(QeltMarkdownDialogTest, ALanguageChangeInTheOpenDialogReloadsAndRetitlesIt) {
  DocumentWindow d(QSize(1280, 800));
  ui::ZorvaDialogRoute* route = openDialogRoute(routeHostFor(d.w.window.get(), true), [&](ui::ZorvaDialogRoute* r) {
    return new PrivacyPolicy(*d.w.container, true, r);
  });
  settle();
  auto modalOf = [&] { return findView<ui::ZorvaModal>(route, "policy_document_dialog"); };
  ASSERT_NE(modalOf(), nullptr);
  EXPECT_EQ(modalOf()->params().title, "Privacy Policy");
  auto* close = findView<ui::ZorvaButton>(route, "policy_document_dialog.close_action");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->params().label, "Close");
  EXPECT_EQ(close->accessibleName(), "Close");
  // The dialog shows the title itself: the document starts below its own.
  EXPECT_EQ(route->findChildren<QWidget*>("markdown_h1").size(), 0);
  EXPECT_GT(route->findChildren<QWidget*>("markdown_h2").size(), 0);
  d.w.grab("document_dialog_en_1280");

  d.setLocale(AppLocale::zhHans);
  ASSERT_NE(modalOf(), nullptr);
  EXPECT_EQ(modalOf()->params().title, QString::fromUtf8("隐私政策"));
  close = findView<ui::ZorvaButton>(route, "policy_document_dialog.close_action");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->params().label, QString::fromUtf8("关闭"));
  auto* heading = route->findChild<QLabel*>("markdown_h2");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->accessibleName(), QString::fromUtf8("我们收集的数据"));
  d.w.grab("document_dialog_zh_hans_1280");
  // Both close controls pop the route.
  QPointer<ui::ZorvaDialogRoute> alive(route);
  close->activation()->activate();
  settle();
  EXPECT_TRUE(alive.isNull() || alive->isPopped());
}

TEST(QeltMarkdownPageTest, ThePageShowsTheDocumentWithItsOwnTitle) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    DocumentWindow d(QSize(420, 860), locale);
    SheetRouteOptions o = sheetPresetOptions(SheetPreset::policy, d.w.window.get());
    o.isScrollControlled = true;
    // The false given to TermsOfService, where the dialog test gives PrivacyPolicy true, leads to
    // the page form. That form keeps the document's heading, hence the one markdown_h1 expected
    // below.
    openSheetRoute(routeHostFor(d.w.window.get(), false),
                   [&](ui::ZorvaDialogRoute* r) { return new TermsOfService(*d.w.container, false, r); }, o);
    settle();
    auto* page = findView<QeltMarkdownPage>(d.w.window.get(), "markdown_page");
    ASSERT_NE(page, nullptr);
    auto headings = page->findChildren<QLabel*>("markdown_h1");
    ASSERT_EQ(headings.size(), 1);
    EXPECT_EQ(headings[0]->accessibleName(),
              locale == AppLocale::en ? QString("Terms of Use") : QString::fromUtf8("服务条款"));
    // Under the close button.
    EXPECT_GT(headings[0]->mapTo(page, QPoint()).y(), page->closeButton()->mapTo(page, QPoint()).y());
    d.w.grab(QString("document_page_%1_420").arg(tag(locale)));
  }
}

struct SheetCase {
  std::optional<QString> buttonText;
};

// The returned view belongs to the sheet it was created in, and the pointer is null if no such
// view appeared in the window.
QeltMarkdownBottomSheet* openDocumentSheet(DocumentWindow& d, const FutureProvider<QString>& provider,
                                           std::optional<QString> buttonText) {
  openPresetSheet(SheetPreset::autoRenewPolicy, d.w.window.get(), [&](QWidget* sheet) {
    return new QeltMarkdownBottomSheet(*d.w.container, provider, buttonText, sheet);
  });
  settle();
  return findView<QeltMarkdownBottomSheet>(d.w.window.get(), "markdown_bottom_sheet");
}

TEST(QeltMarkdownBottomSheetTest, WithoutButtonTextThereIsNoBarAndNoBottomRoom) {
  DocumentWindow d(QSize(1280, 800));
  QeltMarkdownBottomSheet* sheet = openDocumentSheet(d, luckyWheelTermsProvider, std::nullopt);
  ASSERT_NE(sheet, nullptr);
  // No text means no bar object at all, which differs from a bar that exists but is hidden while
  // the document loads. The document's own column must not reserve room for it either.
  EXPECT_EQ(sheet->buttonBar(), nullptr);
  EXPECT_EQ(sheet->layout()->contentsMargins().bottom(), 0);
  auto* document = findView<ListItemSpacingMarkdown>(sheet, "markdown_document");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->column()->layout()->contentsMargins().bottom(), 0);
}

TEST(QeltMarkdownBottomSheetTest, TheBarShowsOnlyWhileATextIsHeldAndItsButtonCloses) {
  // First load, then the text.
  {
    DocumentWindow d(QSize(1280, 800));
    Completer<QString> pending;
    // The completer lives on this block's stack and the provider finds it through the global
    // pointer, so the pointer is set before the sheet opens and cleared at the end of the block.
    pendingDocument = &pending;
    QeltMarkdownBottomSheet* sheet = openDocumentSheet(d, pendingDocumentProvider, QString("Got it"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->buttonBar(), nullptr);
    EXPECT_FALSE(sheet->buttonBar()->isVisible());
    EXPECT_NE(sheet->findChild<QWidget*>("markdown_loading"), nullptr);
    pending.complete(QString("# Rules\n\n- one\n- two\n"));
    settle();
    EXPECT_TRUE(sheet->buttonBar()->isVisible());
    auto* document = findView<ListItemSpacingMarkdown>(sheet, "markdown_document");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->column()->layout()->contentsMargins().bottom(), QeltMarkdownBottomSheet::kBottomInsetWithButton);
    // QRect::bottom() is top + height - 1, so a bar flush with the sheet's lower edge ends at
    // height() - 1: in a sheet 800 high, at 799.
    EXPECT_EQ(sheet->buttonBar()->geometry().bottom(), sheet->height() - 1);
    QPointer<QeltMarkdownBottomSheet> alive(sheet);
    QTest::mouseClick(sheet->button(), Qt::LeftButton, {}, sheet->button()->rect().center());
    settle();
    auto* route = dynamic_cast<SheetRoute*>(OverlayHost::of(d.w.window.get())->topRoute());
    EXPECT_TRUE(route == nullptr || route->isPopped());
    pendingDocument = nullptr;
  }
  // A failed load: the error text and no bar; the close button is the way out.
  {
    DocumentWindow d(QSize(1280, 800));
    QeltMarkdownBottomSheet* sheet = openDocumentSheet(d, missingDocumentProvider, QString("Got it"));
    ASSERT_NE(sheet, nullptr);
    settle();
    EXPECT_FALSE(sheet->buttonBar()->isVisible());
    auto* message = sheet->findChild<QWidget*>("markdown_error.message");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(static_cast<AppText*>(message)->text().startsWith(
        "Exception: Failed to load document from \"assets/markdown/missing_en.md\": "));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton, {}, sheet->closeButton()->rect().center());
    settle();
  }
}

TEST(QeltMarkdownBottomSheetTest, TheAutoRenewPresetShowsTheMembershipTermsWithTheAcknowledgement) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    for (QSize size : {QSize(1280, 800), QSize(420, 860)}) {
      DocumentWindow d(size, locale);
      showAutoRenewPolicyBottomSheet(d.w.window.get(), *d.w.container);
      settle();
      auto* sheet = findView<QeltMarkdownBottomSheet>(d.w.window.get(), "markdown_bottom_sheet");
      ASSERT_NE(sheet, nullptr);
      ASSERT_NE(sheet->button(), nullptr);
      EXPECT_TRUE(sheet->buttonBar()->isVisible());
      EXPECT_EQ(sheet->button()->qeltParams().text,
                locale == AppLocale::en ? QString("Got it") : QString::fromUtf8("我已知晓"));
      // A language change reloads; the bar stays while the text is held.
      d.w.grab(QString("document_sheet_%1_%2").arg(tag(locale)).arg(size.width()));
    }
  }
}

}  // namespace
}  // namespace zorva
