// The lottery banner on the narrow home stack at phone widths: its texts
// whole inside their boxes, no word broken, clear of the strip the collapsed
// sheet covers, in the languages with the longest and the shortest texts.
// Pictures go to build/test/png/home/.
#include <QLabel>

#include "feature/connection/presentation/ui/draggable_bottom_sheet.h"
#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"
#include "home_world.h"
#include "layout_checks.h"

namespace zorva {
namespace {

TEST(HomeLotteryBannerTest, TextsFitAboveTheSheetAtPhoneWidths) {
  const struct {
    AppLocale locale;
    const char* tag;
  } locales[] = {{AppLocale::en, "en"}, {AppLocale::ru, "ru"}, {AppLocale::zhHans, "zh_hans"}};
  HomeWorld w;
  for (const auto& l : locales) {
    w.setLocale(l.locale);
    for (int width : {375, 390, 420}) {
      const QString shot = QStringLiteral("home_lottery_banner_%1x812_%2").arg(width).arg(l.tag);
      SCOPED_TRACE(shot.toStdString());
      w.window.resize(width, 812);
      w.page->resize(width, 812);
      test::settle();
      ASSERT_FALSE(w.page->isDesktopLayout());
      auto* banner = w.page->findChild<LotteryBanner*>("home_lottery_banner");
      ASSERT_NE(banner, nullptr);
      w.window.grab().save(test::pngPath("home", shot));
      const QRect bannerRect = test::rectIn(banner, &w.window);
      const int sheetTop = test::rectIn(w.page->sheet(), &w.window).top();
      EXPECT_EQ(bannerRect.bottom() + 1 - sheetTop, 24) << "its lowest 24 px lie under the sheet, no more";
      EXPECT_LE(bannerRect.height(), 88) << "a banner, not a card";
      const QList<QLabel*> texts{banner->findChild<QLabel*>("home_lottery_banner.title"),
                                 banner->findChild<QLabel*>("home_lottery_banner.cta")};
      for (QLabel* label : texts) {
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->text().isEmpty());
        const std::string fault = test::labelTextFault(label);
        EXPECT_TRUE(fault.empty()) << label->text().toStdString() << ": " << fault;
        const QRect r = test::rectIn(label, &w.window);
        EXPECT_TRUE(bannerRect.contains(r)) << label->text().toStdString() << " inside the banner";
        EXPECT_LE(r.bottom() + 1, sheetTop) << label->text().toStdString() << " clear of the sheet";
      }
      EXPECT_FALSE(test::rectIn(texts[0], &w.window).intersects(test::rectIn(texts[1], &w.window)))
          << "the title and the button do not overlap";
    }
  }
}

}  // namespace
}  // namespace zorva
