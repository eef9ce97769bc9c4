/*
 * Checks the flat key tables of the four locales. One test asks every root for every key, others
 * compare sample texts word for word, and the rest hold relations between rows, such as error
 * codes that share one text or payment texts that are the same in both Chinese locales. Plain
 * texts are mostly read through a helper that turns an absent or callable entry into a visible
 * marker.
 */
#include <set>

#include <gtest/gtest.h>

#include "gen/translations.h"

namespace zorva {
namespace {

// Keys whose text is meant to be empty in all locales. The check works both ways: an empty text
// outside this set fails, and so does a filled one inside it, so the set has to change together
// with the tables.
const std::set<QString> kEmptyTexts = {
    "pages.home.buttonDrawer.connecting.button",
    "pages.home.buttonDrawer.connected.title",
    "pages.home.buttonDrawer.connected.desc",
    "pages.home.buttonDrawer.disconnecting.button",
};

// An entry that needs arguments counts as missing too. The marker is never empty, so an absent row
// cannot pass for one that is blank on purpose, and a failed comparison names the key.
QString text(const Translations& t, const char* key) {
  auto entry = t[QString::fromUtf8(key)];
  if (!entry || !entry->isText()) return QStringLiteral("<missing %1>").arg(QString::fromUtf8(key));
  return entry->text();
}

TEST(TranslationTables, EveryLocaleHasEveryKeyWithAText) {
  const QStringList& keys = allTranslationKeys();
  // Tables only grow; every key once.
  ASSERT_GE(keys.size(), 1069);
  // The set drops repeats, so equal sizes mean that no key is listed twice.
  EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()).size(), size_t(keys.size()));
  for (AppLocale locale : kAppLocales) {
    auto root = buildTranslations(locale);
    EXPECT_EQ(root->meta().locale, locale);
    // The root's own table answers every key, without the zh-Hans fallback.
    for (const QString& key : keys) {
      auto entry = root->meta().lookup(root.get(), key);
      ASSERT_TRUE(entry.has_value()) << toString(locale).toStdString() << " " << key.toStdString();
      // Entries that take arguments are only checked for being there, as they have no fixed text
      // to test for emptiness.
      if (entry->isText()) {
        EXPECT_EQ(entry->text().isEmpty(), kEmptyTexts.count(key) == 1)
            << toString(locale).toStdString() << " " << key.toStdString();
      }
    }
  }
}

TEST(TranslationTables, LookupOfKeysThatAreNoLeaves) {
  auto en = buildTranslations(AppLocale::en);
  // Sections and whole lists are not leaves, index 3 is past the three features, and tray.open.x
  // goes on below a leaf. markReadFailed finds nothing because the key itself is spelled
  // markReadFaild.
  for (const char* key : {"pages.home", "pages.signUp.modal.content", "pages.purchase.features.3.title",
                          "no.such.key", "", "pages.notification.empty.markReadFailed", "tray.open.x"}) {
    EXPECT_FALSE((*en)[QString::fromUtf8(key)].has_value()) << key;
  }
  EXPECT_TRUE((*en)[u"pages.notification.empty.markReadFaild"].has_value());
}

TEST(TranslationTables, SampleRowsInAllFourLocales) {
  // The columns run zhHans, zhHant, ru, en, which is not the order of AppLocaleUtils::locales().
  // Swapped columns would still compile, since all four have the same type.
  struct Row {
    const char* key;
    const char16_t* zhHans;
    const char16_t* zhHant;
    const char16_t* ru;
    const char16_t* en;
  };
  // Besides plain leaves, the rows take in list items by index, a joining word whose surrounding
  // spaces count, and a text that is empty in all four locales.
  const Row rows[] = {
      {"tray.open", u"打开 ZorvaVPN", u"開啟 ZorvaVPN", u"Открыть ZorvaVPN", u"Open ZorvaVPN"},
      {"tray.quit", u"退出", u"退出", u"Выход", u"Quit"},
      {"tray.autoStart", u"开机自启动", u"開機自動啟動", u"Автозапуск", u"Launch at startup"},
      {"backendErrorCode.USER_NOT_FOUND", u"找不到该账号", u"找不到該帳號", u"Аккаунт не найден.",
       u"We couldn't find this account."},
      {"backendErrorCode.OTHER", u"系统繁忙，请稍后重试", u"系統繁忙，請稍後重試",
       u"Что-то пошло не так. Попробуйте позже.", u"Something went wrong. Please try again later."},
      {"errors.unexpected", u"未知错误", u"未知錯誤", u"Неизвестная ошибка", u"Unknown error"},
      {"errors.network.cancelled", u"请求已取消", u"請求已取消", u"Запрос отменён", u"Request cancelled"},
      {"pages.common.noConnection.title", u"暂无网络", u"暫無網路", u"Нет подключения к интернету",
       u"No internet connection"},
      {"pages.common.noConnection.refresh", u"刷新", u"刷新", u"Обновить", u"Refresh"},
      {"pages.common.notFound.title", u"内容不存在", u"內容不存在", u"Контент не найден",
       u"Content not found"},
      {"pages.home.buttonDrawer.disconnected.title", u"未连接", u"未連接", u"Не подключено", u"Disconnected"},
      {"pages.luckyWheel.calendar.weekDays.0", u"日", u"日", u"Вс", u"Sun"},
      {"pages.luckyWheel.calendar.weekDays.1", u"一", u"一", u"Пн", u"Mon"},
      {"pages.luckyWheel.calendar.weekDays.6", u"六", u"六", u"Сб", u"Sat"},
      {"pages.purchase.features.0.title", u"海量节点，安全平稳的联网体验", u"海量節點，安全平穩的聯網體驗",
       u"Множество серверов, безопасный и стабильный доступ", u"Worldwide servers, fast and reliable"},
      {"pages.signUp.modal.content.2", u"和", u"和", u" и ", u" and "},
      {"pages.home.buttonDrawer.connected.title", u"", u"", u"", u""},
  };
  auto zhHans = buildTranslations(AppLocale::zhHans);
  auto zhHant = buildTranslations(AppLocale::zhHant);
  auto ru = buildTranslations(AppLocale::ru);
  auto en = buildTranslations(AppLocale::en);
  for (const Row& r : rows) {
    EXPECT_EQ(text(*zhHans, r.key), QString::fromUtf16(r.zhHans)) << r.key;
    EXPECT_EQ(text(*zhHant, r.key), QString::fromUtf16(r.zhHant)) << r.key;
    EXPECT_EQ(text(*ru, r.key), QString::fromUtf16(r.ru)) << r.key;
    EXPECT_EQ(text(*en, r.key), QString::fromUtf16(r.en)) << r.key;
  }
}

TEST(TranslationTables, ParticularRowsKeepTheirExactForm) {
  auto en = buildTranslations(AppLocale::en);
  // The exact characters matter in this group. The tray texts end in a single ellipsis character
  // and the download text in three dots, agreementStart has a curly apostrophe and signUpSuccess a
  // straight one, and some pieces begin or end with a space.
  EXPECT_EQ(text(*en, "tray.connecting"), u"Connecting…");
  EXPECT_EQ(text(*en, "tray.disconnecting"), u"Disconnecting…");
  EXPECT_EQ(text(*en, "errors.apkDownload.downloadInProgress"), u"Downloading update...");
  EXPECT_EQ(text(*en, "pages.desktopSignIn.agreementStart"), u"By continuing, you agree to ZorvaVPN’s ");
  EXPECT_EQ(text(*en, "pages.purchase.tips.line1Tail"), u" (including the auto-renewal agreement);\n");
  EXPECT_EQ(text(*en, "pages.purchase.tips.line2"),
            u"2. iPads and tablets are mobile devices; laptops are desktop devices;\n");
  EXPECT_EQ(text(*en, "errors.network.unknownStatus"), u"Unknown error.");
  EXPECT_EQ(text(*en, "pages.signUp.modal.content.0"),
            u"Before using our services, I have read and agree to the ");
  EXPECT_EQ(text(*en, "pages.signUp.signUpSuccess"), u"You're in! Welcome to ZorvaVPN.");

  for (AppLocale locale : kAppLocales) {
    auto root = buildTranslations(locale);
    const auto name = toString(locale).toStdString();
    // These pieces bring their own line break, so a translation that drops it fails here.
    for (const char* key :
         {"pages.purchase.tips.line1Tail", "pages.purchase.tips.line2", "pages.purchase.tips.line3"}) {
      EXPECT_TRUE(text(*root, key).endsWith(QLatin1Char('\n'))) << name << " " << key;
    }
    EXPECT_EQ(text(*root, "backendErrorCode.JWT_EXPIRED"),
              text(*root, "backendErrorCode.INVALID_REFRESH_TOKEN"))
        << name;
    EXPECT_EQ(text(*root, "backendErrorCode.ILLEGAL_CACHE_KEY"),
              text(*root, "backendErrorCode.IDEMPOTENCY_KEY_NOT_FOUND"))
        << name;
    // These internal failures show the same general text as OTHER, so the user is not told which
    // operation failed.
    for (const char* key :
         {"backendErrorCode.CACHE_OPERATION_FAILED", "backendErrorCode.DATABASE_OPERATION_FAILED",
          "backendErrorCode.TEMP_FILE_CREATION_FAILED"}) {
      EXPECT_EQ(text(*root, key), text(*root, "backendErrorCode.OTHER")) << name << " " << key;
    }
    EXPECT_EQ(text(*root, "pages.signUp.placeHolderEmail"), text(*en, "pages.signUp.placeHolderEmail"));
    // In English the two differ only by the full stop, "Unknown error" against "Unknown error.",
    // so copying one row over the other is caught.
    EXPECT_NE(text(*root, "errors.unexpected"), text(*root, "errors.network.unknownStatus")) << name;
    const QString access = text(*root, "backendErrorCode.INVALID_ACCESS_TOKEN");
    const bool chinese = locale == AppLocale::zhHans || locale == AppLocale::zhHant;
    // The expected relation depends on the language. In English and Russian the access and refresh
    // token texts must be equal, while in both Chinese locales they must differ.
    EXPECT_EQ(access == text(*root, "backendErrorCode.INVALID_REFRESH_TOKEN"), !chinese) << name;
    EXPECT_TRUE(text(*root, "tray.open").contains(QStringLiteral("ZorvaVPN"))) << name;
  }
  for (const char* code :
       {"MEMBERSHIP_TYPE_FILE_NOT_FOUND", "MEMBERSHIP_TYPE_FILE_EMPTY", "MEMBERSHIP_TYPE_HEADER_MISMATCH",
        "MEMBERSHIP_TYPE_FIELD_COUNT_MISMATCH", "MEMBERSHIP_TYPE_FIELD_PARSE_ERROR"}) {
    // The joined string is a temporary that lives until the comparison is done, long enough for
    // the helper to read it through c_str().
    EXPECT_EQ(text(*en, (std::string("backendErrorCode.") + code).c_str()),
              u"System configuration error. Please contact support.");
  }
}

TEST(TranslationTables, TraditionalChineseKeepsTheSimplifiedPaymentRows) {
  auto zhHans = buildTranslations(AppLocale::zhHans);
  auto zhHant = buildTranslations(AppLocale::zhHant);
  // One map serves all five texts. totalAmount needs only the price, as the last line shows, so
  // names that a text does not use have to be accepted.
  const QVariantMap args = {{"planType", "Pro"}, {"price", "9.99"}, {"discount", 20},
                            {"day", 5},          {"month", 3},      {"year", 2026}};
  for (const char* key : {"pages.purchase.stripe.upgradeEffectiveHint",
                          "pages.purchase.stripe.perMonthAmount", "pages.purchase.stripe.totalAmount",
                          "pages.purchase.stripe.dateFormat", "pages.purchase.plan.discount"}) {
    const QString k = QString::fromUtf8(key);
    EXPECT_EQ((*(*zhHant)[k])(args), (*(*zhHans)[k])(args)) << key;
  }
  // The comparison above would still pass if both locales changed together, so the shared wording
  // is also pinned literally.
  EXPECT_EQ((*(*zhHant)[u"pages.purchase.stripe.totalAmount"])({{"price", "9.99"}}), u"合计：US$9.99");
}

}  // namespace
}  // namespace zorva
