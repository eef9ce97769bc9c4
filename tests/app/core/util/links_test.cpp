/*
 * Checks the addresses the application opens, the guarded launching of them, and the table of plan
 * privileges. Addresses are built from made-up bases and compared as text. Launching goes through
 * a scripted launcher that accepts, refuses or throws by scheme, while a recording printer
 * collects what is logged. The privilege table is spelled out in full for English, and the other
 * locales are compared with it row by row.
 */
#include <gtest/gtest.h>

#include "core/logger/logger.h"
#include "core/model/privilege_items.h"
#include "core/util/external_links.h"
#include "core/util/uri_utils.h"
#include "gen/translations.h"
#include "run_task.h"

namespace zorva {
namespace {

ExternalLinks links() {
  return ExternalLinks({"https://site.test/", "https://help.test", "https://dl.test/static/app/", "123",
                        "app.id", "https://reviews.test/x"});
}

TEST(ExternalLinksTest, Addresses) {
  const auto l = links();
  EXPECT_EQ(l.index().toString(), "https://site.test/");
  EXPECT_EQ(l.downloads(AppLocale::ru).toString(), "https://site.test/ru/downloads");
  // The locale becomes a lower-case path part with a hyphen: zhHant gives zh-hant.
  EXPECT_EQ(l.downloads(AppLocale::zhHant).toString(), "https://site.test/zh-hant/downloads");
  EXPECT_EQ(l.membership(AppLocale::en, std::nullopt).toString(), "https://site.test/en/me/memberships");
  EXPECT_EQ(l.membership(AppLocale::en, 42).toString(), "https://site.test/en/me/memberships?user-id=42");
  // The fully encoded form shows the escapes. A bare "&" in the code would begin a new query
  // parameter and cut the value to "a b".
  EXPECT_EQ(l.transferCodeLanding(AppLocale::zhHans, "a b&c").toString(QUrl::FullyEncoded),
            "https://site.test/zh-hans/auth/transfer-code?transfer-code=a%20b%26c");
  EXPECT_EQ(l.mapThemeDownload("mapDark").toString(), "https://dl.test/static/app/maps/mapDark.zip");
  EXPECT_EQ(l.appStoreReview().toString(), "https://apps.apple.com/app/id123?action=write-review");
  EXPECT_EQ(l.googlePlay().toString(), "market://details?id=app.id");
  EXPECT_EQ(l.googlePlayWeb(), l.googlePlayStore());
}

// Gives tryLaunch its three outcomes: https can be opened, the scheme "boom" throws, and other
// schemes are refused.
class ScriptedLauncher : public UrlLauncher {
 public:
  QCoro::Task<bool> canLaunch(QUrl url) override {
    // This is a coroutine, so the exception is kept in the task and comes out where the task is
    // awaited, not at the call.
    if (url.scheme() == "boom") throw std::runtime_error("launcher broke");
    co_return url.scheme() == "https";
  }
  QCoro::Task<bool> launch(QUrl url) override {
    opened << url.toString();
    co_return true;
  }
  QStringList opened;
};

class RecordingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
};

TEST(UriUtilsTest, TryLaunchNeverThrows) {
  auto printer = std::make_shared<RecordingPrinter>();
  // The printer is shared by the whole process. It is set before the first launch so that the
  // refusals are recorded, and taken away at the end so that later tests don't write into this
  // list.
  Logger::setPrinter(printer, LogLevel::all);
  auto launcher = std::make_shared<ScriptedLauncher>();
  EXPECT_TRUE(test::runTask(UriUtils::tryLaunch(QUrl("https://a.test"), launcher)));
  EXPECT_FALSE(test::runTask(UriUtils::tryLaunch(QUrl("market://details?id=x"), launcher)));
  EXPECT_FALSE(test::runTask(UriUtils::tryLaunch(QUrl("boom://x"), launcher)));
  // The query may hold a one-time code: logs show the address without it.
  EXPECT_TRUE(printer->lines.contains("can't launch [market://details]"));
  EXPECT_TRUE(printer->lines.contains("error launching [boom://x]"));
  test::runTask(openReviewStoreListing(launcher));
  // The launcher keeps only addresses that were really launched, so the last one is the review
  // page and not one refused earlier.
  EXPECT_EQ(launcher->opened.last(), ExternalLinks().trustpilotReview().toString());
  Logger::setPrinter(nullptr, LogLevel::all);
}

// The whole table in English, and in every locale the same shape, the
// headings and the texts the table fixes for each language.
TEST(PrivilegeItemsTest, SeventeenRowsWithHeadingsInEveryLocale) {
  using T = std::optional<QString>;
  // T() is an absent text, which differs from an empty one. Where a row has two texts, the first
  // is for Pro and the second for Premium. The rows with false for both plans, such as "Device
  // security", name the groups.
  const std::vector<PrivilegeItem> english{
      {"VPN", false, false, T(), T()},
      {"Secure, stable VPN", true, true, T(), T()},
      {"Global server network", true, true, T(), T()},
      {"Tracker blocking", true, true, T(), T()},
      {"Data", true, true, "Unlimited", "Unlimited"},
      {"Network performance", true, true, "Standard", "Faster, more stable"},
      {"Device security", false, false, T(), T()},
      {"Real-time threat detection", true, true, T(), T()},
      {"Anti-malware protection", true, true, T(), T()},
      {"Device connections", true, true, "4 (2 mobile, 2 desktop)", "8"},
      {"Privacy protection", false, false, T(), T()},
      {"Data leak alerts", true, true, T(), T()},
      {"Identity protection", true, true, T(), T()},
      {"Strict no-log policy", true, true, T(), T()},
      {"Exclusive services", false, false, T(), T()},
      {"Dedicated support", true, true, T(), T()},
      {"Tailored solutions", false, true, T(), T()},
  };
  EXPECT_EQ(getPrivilegeItems(*buildTranslations(AppLocale::en)), english);
  const struct {
    AppLocale locale;
    QString premiumDevices;
  } locales[] = {
      {AppLocale::en, "8"}, {AppLocale::ru, "8"}, {AppLocale::zhHans, "8 台"}, {AppLocale::zhHant, "8 台"}};
  for (const auto& l : locales) {
    const auto items = getPrivilegeItems(*buildTranslations(l.locale));
    // Stops here on a wrong count, because the loop below uses the same index for both tables.
    ASSERT_EQ(items.size(), 17u);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Titles and texts differ by language, so only the row's kind, its plan flags and the
      // presence of texts are compared with English.
      EXPECT_EQ(items[i].isHeading(), english[i].isHeading()) << i;
      EXPECT_EQ(items[i].inPro, english[i].inPro) << i;
      EXPECT_EQ(items[i].inPremium, english[i].inPremium) << i;
      EXPECT_EQ(items[i].proText.has_value(), english[i].proText.has_value()) << i;
      EXPECT_EQ(items[i].premiumText.has_value(), english[i].premiumText.has_value()) << i;
      EXPECT_FALSE(items[i].title.isEmpty()) << i;
    }
    EXPECT_EQ(items[0].title, "VPN");
    // Row 9, counted from 0, is the device connections row; the Chinese tables add a counter word
    // to the number.
    EXPECT_EQ(items[9].premiumText, l.premiumDevices);
  }
  const auto ru = getPrivilegeItems(*buildTranslations(AppLocale::ru));
  EXPECT_EQ(ru[4].title, "Трафик");
  EXPECT_EQ(ru[4].proText, QString("Безлимитный"));
  EXPECT_EQ(ru[4].premiumText, QString("Безлимитный"));
  EXPECT_EQ(getPrivilegeItems(*buildTranslations(AppLocale::zhHans))[9].proText,
            QString("4 台（2 移动 + 2 桌面）"));
}

}  // namespace
}  // namespace zorva
