/*
 * Checks the ticket details in two steps: turning a ticket into display parameters, and the sheet
 * that draws them. The conversion test needs no window. The widget tests place the sheet in a host
 * widget tied to the provider container, pump the event loop until layout and images have settled,
 * then find widgets by object name and inspect or click them. Theme and animation settings live in
 * a process-wide host, so the fixture sets them before each widget test.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "components/display/zorva_card.h"
#include "core/localization/locale_preferences.h"
#include "core/theme/app_theme.h"
#include "feature/ticket/presentation/image/ticket_image_thumbnail.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_message.h"
#include "feature/ticket/presentation/sheet/ticket_detail_bottom_sheet.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/sheet_route.h"
#include "platform/ui/scroll_view.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

TicketLogAttachmentModel attachment(std::int64_t id) {
  TicketLogAttachmentModel a;
  a.id = id;
  a.fileName = QStringLiteral("zorva-diagnostic-%1.zip").arg(id);
  a.sizeBytes = 48213;
  a.createdAt = QDateTime(QDate(2024, 5, 1), QTime(2, 0), Qt::UTC);
  return a;
}

TicketLogAttachmentDisplayItem shown(std::int64_t id) {
  return TicketLogAttachmentDisplayItem::make(id, attachment(id).createdAt, QString(), *buildTranslations(AppLocale::en));
}

TEST(TicketDetailParamsTest, TheFirstMessageGivesTextAndImagesEveryMessageItsAttachments) {
  const auto t = buildTranslations(AppLocale::en);
  TicketModel ticket;
  ticket.issueType = IssueType::connection;
  TicketMessageModel first;
  first.id = 5;
  const TicketDiagnosticMessage summary{"ZORV-20240501-0007", QStringLiteral("1.0.6"), "PC · Windows 11", "May 1"};
  // toMessage writes the summary in the form fromTicket reads back. The content is the user's
  // text, a blank line and the summary, which comes apart again into the description "It drops."
  // and the label and version of attachment 7.
  first.content = "It drops.\n\n" + summary.toMessage("App version", "Device and system", "Generated at:",
                                                        "Reference:", "[Diagnostic information]");
  // The empty entry is dropped and the other two keep their order.
  first.images = QStringList{"https://img.example/1.png", "", "assets/images/x.png"};
  first.logAttachments = std::vector<TicketLogAttachmentModel>{attachment(7)};
  TicketMessageModel later;
  later.id = 6;
  // This message has no text or images, only an attachment, which must still be listed after those
  // of the first message.
  later.logAttachments = std::vector<TicketLogAttachmentModel>{attachment(8)};
  ticket.messages = {first, later};
  const auto p = TicketDetailParams::fromTicket(ticket, *t);
  EXPECT_EQ(p.category, "Connection issues");
  EXPECT_EQ(p.description, "It drops.");
  EXPECT_EQ(p.images, (QStringList{"https://img.example/1.png", "assets/images/x.png"}));
  // Image entries of a ticket must not be opened as local files; the last test shows what the
  // sheet does with one.
  EXPECT_FALSE(p.localImagesAllowed);
  ASSERT_EQ(p.diagnosticAttachments.size(), 2u);
  EXPECT_EQ(p.diagnosticAttachments[1].id, 8);
  // The first reads its summary back; the second has none.
  EXPECT_EQ(p.diagnosticAttachments[0].label, "ZORV-20240501-0007");
  EXPECT_EQ(p.diagnosticAttachments[0].metadata.appVersion, "1.0.6");
  // Without a summary the label is made up, so only its prefix is checked.
  EXPECT_EQ(p.diagnosticAttachments[1].label.left(5), "ZORV-");
  EXPECT_EQ(p.diagnosticAttachments[1].metadata.appVersion, "Unavailable");
  // No message: empty texts.
  EXPECT_TRUE(TicketDetailParams::fromTicket(TicketModel{}, *t).description.isEmpty());
}

class TicketDetailSheetTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    TicketBackendTest::SetUp();
  }
  void TearDown() override {
    // The widgets refer to the container, so they must be gone before the base class is torn down.
    delete host;
    host = nullptr;
    TicketBackendTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  // Shows the sheet in a new host and returns it. The host of an earlier call is deleted first, so
  // sheets and child widgets obtained from that call are dangling afterwards.
  TicketDetailBottomSheet* open(TicketDetailParams p, QSize size) {
    delete host;
    host = new QWidget();
    setProviderScope(host, container.get());
    host->resize(size);
    auto* sheet = new TicketDetailBottomSheet(*container, std::move(p));
    auto* scaffold = new QeltBottomSheetScaffold(sheet, false, std::nullopt, host);
    // From 960 px on, the sheet is a centred 560 px column starting at y 120: a 1280x800 window
    // gives x 360 and height 680. Below that it takes the full width under a 160 px gap: 420x860
    // gives height 700.
    scaffold->setGeometry(size.width() >= 960 ? QRect((size.width() - 560) / 2, 120, 560, size.height() - 120)
                                              : QRect(0, 160, size.width(), size.height() - 160));
    host->show();
    // The condition is never met, so this simply runs the event loop for 80 ms.
    pumpUntil([] { return false; }, 80);
    return sheet;
  }
  QWidget* host = nullptr;
};

TEST_F(TicketDetailSheetTest, TheChatsDetailsOpenInAFixedSheetUpToTheWindowLessTwenty) {
  delete host;
  host = new QWidget();
  setProviderScope(host, container.get());
  host->resize(900, 700);
  OverlayHost::install(host);
  host->show();
  TicketDetailParams p;
  p.category = "Connection issues";
  openTicketDetailSheet(*container, host, p);
  SheetRoute* route = nullptr;
  for (auto* w : host->findChildren<QWidget*>())
    if (auto* r = dynamic_cast<SheetRoute*>(w)) route = r;
  ASSERT_NE(route, nullptr);
  EXPECT_FALSE(route->options().enableDrag);
  EXPECT_TRUE(route->options().isScrollControlled);
  // The window height of 700 less 20.
  EXPECT_EQ(route->heightLimit(), 680);
  EXPECT_EQ(route->barrierColor(), QColor(0, 0, 0, 77));
  auto* frame = route->findChild<QWidget*>("ticket_detail_frame");
  ASSERT_NE(frame, nullptr);
  // In doubles 0.7 * 680 comes out just below 476, so cutting to whole pixels gives 475 where
  // rounding would give 476.
  EXPECT_EQ(frame->height(), 475);  // 0.7 of 680, whole pixels
  // The sheet's own close pops its route.
  auto* sheet = dynamic_cast<TicketDetailBottomSheet*>(route->findChild<QWidget*>("ticket_detail_sheet"));
  ASSERT_NE(sheet, nullptr);
  // The parameters were passed in without an onClose, so the one called here was set by
  // openTicketDetailSheet.
  sheet->params().onClose();
  EXPECT_TRUE(route->isPopped());
}

TEST_F(TicketDetailSheetTest, AShortTicketStillScrollsAndSpringsBack) {
  TicketDetailParams empty;
  auto* sheet = open(empty, {420, 860});
  auto* scroll = sheet->findChild<ScrollView*>("ticket_detail.scroll");
  ASSERT_NE(scroll, nullptr);
  // If the content were taller than the view, the drag below would not show that a short sheet
  // scrolls too.
  ASSERT_LT(scroll->contentHeight(), scroll->height()) << "the content fits";
  ScrollEngine& engine = scroll->engine();
  engine.beginDrag();
  // Dragging down by 120 from the top moves the offset below zero.
  engine.updateDrag(120);
  EXPECT_LT(engine.pixels(), 0) << "pulled past the top";
  // Released with no speed, so only the spring can bring the offset back. That takes time even
  // with animations disabled, hence the wait.
  engine.endDrag(0);
  EXPECT_TRUE(pumpUntil([&] { return !engine.isScrolling(); }, 3000));
  EXPECT_NEAR(engine.pixels(), 0, 1.0) << "back at the top";
}

TEST_F(TicketDetailSheetTest, EmptyValuesSayNoneAndARowClosesTheSheetBeforeItsMetadata) {
  TicketDetailParams empty;
  auto* sheet = open(empty, {420, 860});
  QStringList values;
  for (auto* l : sheet->findChildren<QLabel*>("ticket_detail_value")) values << l->text();
  // One "None" stands for the empty category and one for the empty description.
  EXPECT_EQ(values, (QStringList{"None", "None"}));
  EXPECT_TRUE(sheet->findChild<QLabel*>("ticket_detail_no_images"));
  EXPECT_TRUE(sheet->findChild<QLabel*>("diagnostic_attachments_empty"));

  QTemporaryDir dir;
  QImage local(60, 60, QImage::Format_RGB32);
  local.fill(Qt::darkCyan);
  local.save(dir.filePath("mine.png"));
  std::vector<std::string> order;
  TicketDetailParams p;
  p.category = "Connection issues";
  p.description = "It drops every few minutes on the office network.";
  // One image for each outcome: served by the backend, unreachable over the network, a readable
  // local file and a local file that does not exist.
  p.images = {backend.baseUrl() + "/images/a.png", "http://127.0.0.1:9/broken.png", dir.filePath("mine.png"),
              dir.filePath("missing.png")};
  // Without this the readable local file would fail like the missing one.
  p.localImagesAllowed = true;
  p.diagnosticAttachments = {shown(7), shown(8)};
  // Both callbacks write to one list, so the test can check their order and not just that they
  // ran.
  p.onClose = [&] { order.push_back("close"); };
  p.onOpenDiagnosticMetadata = [&](const TicketLogAttachmentDisplayItem& a) {
    order.push_back("metadata " + std::to_string(a.id));
  };
  int galleryAt = -1;
  p.onOpenGallery = [&](QStringList, int at) { galleryAt = at; };
  for (const auto& [locale, suffix] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    // The texts follow the locale in the container and the theme follows the theme host, so both
    // have to change together.
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    for (QSize size : {QSize(420, 860), QSize(1280, 800)}) {
      sheet = open(p, size);
      std::vector<TicketImageThumbnail*> thumbs;
      for (auto* w : sheet->findChildren<QWidget*>("ticket_image_thumbnail"))
        thumbs.push_back(dynamic_cast<TicketImageThumbnail*>(w));
      ASSERT_EQ(thumbs.size(), 4u);
      // The results of these waits are ignored on purpose: on a timeout the expectations below
      // report which thumbnail is in the wrong state.
      pumpUntil([&] { return thumbs[0]->shows() == TicketImageThumbnail::Shows::network; }, 3000);
      pumpUntil([&] { return thumbs[1]->shows() == TicketImageThumbnail::Shows::failed; }, 3000);
      pumpUntil([&] { return thumbs[2]->hasPicture(); }, 2000);
      EXPECT_EQ(thumbs[0]->shows(), TicketImageThumbnail::Shows::network);
      EXPECT_EQ(thumbs[1]->shows(), TicketImageThumbnail::Shows::failed);
      EXPECT_TRUE(thumbs[2]->hasPicture());
      pumpUntil([] { return false; }, 50);
      EXPECT_EQ(thumbs[3]->shows(), TicketImageThumbnail::Shows::failed);
      // The picture is for viewing by eye; nothing compares it.
      host->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/../png/ticket/detail_sheet_%1x%2_%3.png")
                                                                  .arg(size.width())
                                                                  .arg(size.height())
                                                                  .arg(suffix));
    }
  }
  // The missing file still opens the gallery at its index.
  auto* missing = sheet->findChild<QWidget*>("ticket_detail_image_3");
  ASSERT_TRUE(missing);
  // sheet is the one from the last round, wide and in zhHans; the earlier ones went with their
  // hosts.
  QTest::mouseClick(missing, Qt::LeftButton);
  pumpUntil([&] { return galleryAt >= 0; }, 1000);
  EXPECT_EQ(galleryAt, 3);
  // The row is named after the attachment id, not its position in the list.
  QTest::mouseClick(sheet->findChild<QWidget*>("diagnostic_attachment_8"), Qt::LeftButton);
  // Closing has to come first, so that the metadata does not open while this sheet is still up.
  EXPECT_EQ(order, (std::vector<std::string>{"close", "metadata 8"}));
}

TEST_F(TicketDetailSheetTest, ThumbnailsWrapToTheWidthAndLightUpInFront) {
  TicketDetailParams p;
  // None of these assets needs to load: the layout must be the same whatever the thumbnails show.
  for (int i = 0; i < 9; ++i) p.images << QStringLiteral("assets/images/none_%1.png").arg(i);
  for (QSize size : {QSize(420, 860), QSize(1280, 800)}) {
    SCOPED_TRACE(size.width());
    auto* sheet = open(p, size);
    QWidget* flow = sheet->findChild<QWidget*>("ticket_detail_images");
    ASSERT_TRUE(flow);
    // As many 80 px thumbnails 8 apart as the width takes, then the next row 8 below.
    const int perRow = (flow->width() + 8) / 88;
    ASSERT_GT(perRow, 0);
    if (size.width() >= 960) EXPECT_GT(perRow, 4) << "the wide sheet takes more than four a row";
    for (int i = 0; i < 9; ++i) {
      auto* card = sheet->findChild<ui::ZorvaCard*>(QStringLiteral("ticket_detail_image_%1").arg(i));
      ASSERT_TRUE(card) << i;
      // With 4 a row, image 5 is in column 1 of row 1, at (88, 88).
      EXPECT_EQ(card->geometry(), QRect((i % perRow) * 88, (i / perRow) * 88, 80, 80)) << i;
    }
    // The row count is rounded up and the last row has no gap under it: with 4 a row, 9 images
    // make 3 rows and 256 px.
    EXPECT_EQ(flow->height(), ((9 + perRow - 1) / perRow) * 88 - 8);
  }
  // A clear front over the picture; white at 18 % on hover and 32 % on press.
  auto* card = open(p, {420, 860})->findChild<ui::ZorvaCard*>("ticket_detail_image_0");
  // A background layer would be hidden by the picture, and the hover and press tints with it.
  EXPECT_EQ(card->params().decorationLayer, ui::ZorvaCardDecorationLayer::foreground);
  EXPECT_EQ(card->decorationFor({}).color->alpha(), 0);
  const QColor hover = *card->decorationFor({.hovered = true}).color;
  const QColor pressed = *card->decorationFor({.pressed = true}).color;
  EXPECT_EQ(hover.rgb(), QColor(Qt::white).rgb());
  // The tolerance leaves room for an alpha rounded to 255 steps: 46/255 is 0.1804 and, for the
  // press below, 82/255 is 0.3216.
  EXPECT_NEAR(hover.alphaF(), 0.18, 0.005);
  EXPECT_EQ(pressed.rgb(), QColor(Qt::white).rgb());
  EXPECT_NEAR(pressed.alphaF(), 0.32, 0.005);
  EXPECT_EQ(card->decorationFor({}).radius, 8);
}

TEST_F(TicketDetailSheetTest, ServerImageEntriesThatAreNotHttpAreNotRead) {
  QTemporaryDir dir;
  // The file exists, so a failed thumbnail comes from the rule on sources and not from a missing
  // picture.
  QImage(30, 30, QImage::Format_RGB32).save(dir.filePath("x.png"));
  TicketDetailParams p;
  // localImagesAllowed keeps its default here, unlike in the test that shows a local file.
  p.images = {dir.filePath("x.png")};
  auto* sheet = open(p, {420, 860});
  auto* thumb = dynamic_cast<TicketImageThumbnail*>(sheet->findChild<QWidget*>("ticket_image_thumbnail"));
  ASSERT_TRUE(thumb);
  // Gives a wrongly started load time to finish before the state is checked.
  pumpUntil([] { return false; }, 80);
  EXPECT_EQ(thumb->shows(), TicketImageThumbnail::Shows::failed);
  EXPECT_FALSE(thumb->hasPicture());
}

}  // namespace
}  // namespace zorva::test
