/*
 * Looks up interface texts by dotted key in one table compiled into the program, where a row
 * carries a key's wording in four languages. A lookup finds the row, picks the slot of the
 * object's locale and turns its UTF-8 bytes into a QString, going to the English slot if that one
 * has nothing. The table is built once and then only read, so Translations objects share it and
 * each holds just its locale. Callers get no signal for a missing key or translation: a string
 * comes back either way.
 */
#include "feature/localization/translations.h"

#include <QHash>
#include <array>

namespace zorva {
namespace {

// zh-Hans, en, ru, zh-Hant; an empty text falls back to English.
using Row = std::array<const char*, 4>;

// Row slots are addressed by position, so their order has to match the declaration order of
// AppLocale: zhHans 0, en 1, ru 2, zhHant 3. Reordering the enum without reordering Row and the
// entries below would serve texts in the wrong language, with nothing for the compiler to report.
// A fifth locale also needs a wider Row, because index 4 lies past the end of the array and
// operator[] does not check.
const QHash<QString, Row>& table() {
  // As a function-local static the hash is built on the first call, so it is ready even if another
  // file's static initializer asks for a text, and C++ guarantees that concurrent first calls
  // build it once. A key should stand here once: from an initializer list, a later entry with the
  // same key replaces the earlier one silently. An entry with fewer than four texts still
  // compiles; the remaining slots are null pointers, which text() treats like empty texts.
  static const QHash<QString, Row> t = {
      {"errors.infra.unexpected",
       {"发生未知错误，请稍后重试", "An unknown error occurred. Please try again later.",
        "Произошла неизвестная ошибка. Повторите попытку позже.", "發生未知錯誤，請稍後重試"}},
      {"errors.connection.nodeSwitchFailed",
       {"节点切换失败，请稍后重试", "Server switch failed. Please try again later.",
        "Ошибка переключения сервера. Повторите попытку позже.", "節點切換失敗，請稍後重試"}},
      {"errors.connection.globalModeSwitchStartTimeout",
       {"全局模式切换失败，请重试", "Global mode switch failed. Please try again.",
        "Ошибка переключения глобального режима. Повторите попытку.", "全域模式切換失敗，請重試"}},
      {"errors.connection.globalModeSwitchFailed",
       {"全局模式切换失败，请稍后重试", "Global mode switch failed. Please try again later.",
        "Ошибка переключения глобального режима. Повторите попытку позже.", "全域模式切換失敗，請稍後重試"}},
      {"errors.connection.noNetwork",
       {"请连接网络后再重试", "Please connect to the internet and try again.",
        "Подключитесь к интернету и повторите попытку.", "請先連上網路再重試"}},
      {"errors.infra.localeChangeFailed",
       {"语言切换失败，请稍后重试", "Language switch failed. Please try again later.",
        "Не удалось сменить язык. Повторите попытку позже.", "語言切換失敗，請稍後重試"}},
      {"errors.apkDownload.installFailed",
       {"更新安装失败，请重试", "Failed to install update. Please try again.",
        "Не удалось установить обновление. Повторите попытку.", "更新安裝失敗，請重試"}},
      {"errors.connection.unsupportedNodeProtocol",
       {"暂不支持此节点", "This server is not supported yet.", "Этот сервер пока не поддерживается.",
        "暫不支援此節點"}},
      {"errors.network.connectionTimeout", {"", "Connection timed out. Please try again later.", "", ""}},
      {"errors.network.sendTimeout",
       {"", "Request timed out. Please check your network and try again.", "", ""}},
      {"errors.network.receiveTimeout",
       {"", "Response timed out. Please check your network and try again.", "", ""}},
      {"errors.network.badCertificate", {"", "Server certificate error. Please try again later.", "", ""}},
      {"errors.network.badRequest", {"", "Something went wrong. Please try again later.", "", ""}},
      {"errors.network.unauthorized", {"", "Authentication failed. Please log in again.", "", ""}},
      {"errors.network.forbidden", {"", "Access denied. Please try again later.", "", ""}},
      {"errors.network.notFound", {"", "Content not found.", "", ""}},
      {"errors.network.tokenExpired", {"", "Session expired. Please log in again.", "", ""}},
      {"errors.network.serverError",
       {"", "Something went wrong on our end. Please try again later.", "", ""}},
      {"errors.network.serviceUnavailable",
       {"", "Service temporarily unavailable. Please try again later.", "", ""}},
      {"errors.network.unknownStatus", {"", "Unknown error.", "", ""}},
      {"errors.network.cancelled", {"", "Request cancelled", "", ""}},
      {"errors.network.connectionError",
       {"", "Network connection failed. Please check your network and try again.", "", ""}},
      {"errors.network.unknown", {"", "Unknown network error. Please try again later.", "", ""}},
      {"backendErrorCode.FILE_SIZE_EXCEEDED", {"", "Your file is too large.", "", ""}},
      {"backendErrorCode.IMAGE_SIZE_EXCEEDED",
       {"", "Your image is too large. Please compress and try again.", "", ""}},
      {"backendErrorCode.OTHER", {"", "Something went wrong. Please try again later.", "", ""}},
      {"backendErrorCode.CACHE_OPERATION_FAILED",
       {"", "Something went wrong. Please try again later.", "", ""}},
      {"backendErrorCode.DATABASE_OPERATION_FAILED",
       {"", "Something went wrong. Please try again later.", "", ""}},
      {"backendErrorCode.TEMP_FILE_CREATION_FAILED",
       {"", "Something went wrong. Please try again later.", "", ""}},
      {"backendErrorCode.SERIALIZATION_FAILED",
       {"", "Data processing error. Please try again later.", "", ""}},
      {"backendErrorCode.DESERIALIZATION_FAILED",
       {"", "Data processing error. Please try again later.", "", ""}},
      {"backendErrorCode.ILLEGAL_CACHE_KEY", {"", "Request error. Please refresh and try again.", "", ""}},
      {"backendErrorCode.IDEMPOTENCY_KEY_NOT_FOUND",
       {"", "Request error. Please refresh and try again.", "", ""}},
      {"backendErrorCode.MEMBERSHIP_TYPE_FIELD_COUNT_MISMATCH",
       {"", "System configuration error. Please contact support.", "", ""}},
      {"backendErrorCode.MEMBERSHIP_TYPE_FIELD_PARSE_ERROR",
       {"", "System configuration error. Please contact support.", "", ""}},
      {"backendErrorCode.MEMBERSHIP_TYPE_FILE_EMPTY",
       {"", "System configuration error. Please contact support.", "", ""}},
      {"backendErrorCode.MEMBERSHIP_TYPE_FILE_NOT_FOUND",
       {"", "System configuration error. Please contact support.", "", ""}},
      {"backendErrorCode.MEMBERSHIP_TYPE_HEADER_MISMATCH",
       {"", "System configuration error. Please contact support.", "", ""}},
      {"backendErrorCode.INVALID_ACCESS_TOKEN",
       {"", "Your session has expired. Please log in again.", "", ""}},
      {"backendErrorCode.INVALID_REFRESH_TOKEN",
       {"", "Your session has expired. Please log in again.", "", ""}},
      {"backendErrorCode.JWT_EXPIRED", {"", "Your session has expired. Please log in again.", "", ""}},
      {"backendErrorCode.ACCOUNT_SUSPENDED",
       {"", "Your account has been suspended. Please contact support if you have questions.", "", ""}},
      {"backendErrorCode.USER_BANNED",
       {"", "Your account has been suspended. Please contact support if you have questions.", "", ""}},
      {"backendErrorCode.EMAIL_VERIFICATION_NOT_FOUND",
       {"", "Your verification code has expired. Please request a new one.", "", ""}},
      {"backendErrorCode.VERIFICATION_CODE_EXPIRED",
       {"", "Your verification code has expired. Please request a new one.", "", ""}},
      {"backendErrorCode.INVALID_POW_CHALLENGE_RESULT",
       {"", "Verification failed. Please try again.", "", ""}},
      {"backendErrorCode.POW_DIFFICULTY_NOT_MET", {"", "Verification failed. Please try again.", "", ""}},
      {"backendErrorCode.INVALID_TIMEZONE_OFFSET", {"", "Invalid timezone setting.", "", ""}},
      {"backendErrorCode.TIMEZONE_PARSE_FAILED", {"", "Invalid timezone setting.", "", ""}},
      {"backendErrorCode.MISSING_ACCESS_TOKEN", {"", "You're not logged in. Please log in first.", "", ""}},
      {"backendErrorCode.USER_NOT_FOUND", {"", "We couldn't find this account.", "", ""}},
      {"backendErrorCode.POW_CHALLENGE_REQUIRED",
       {"", "Too many requests. Please complete the verification challenge.", "", ""}},
      {"backendErrorCode.SERVICE_UNAVAILABLE",
       {"", "Service temporarily unavailable. Please try again later.", "", ""}},
      {"backendErrorCode.DATA_QUOTA_EXCEED", {"", "You've used all your data.", "", ""}},
      {"backendErrorCode.DEVICE_QUOTA_EXCEED",
       {"", "You've reached the device limit. Please remove an old device and try again.", "", ""}},
      {"backendErrorCode.USER_LOTTERY_COIN_REWARD_ALREADY_GRANTED",
       {"", "You've already claimed today's 100-coin reward. Please come back tomorrow to try again.", "",
        ""}},
      {"backendErrorCode.WITHDRAWAL_BLOCKED_SETTLEMENT_PERIOD",
       {"", "Withdrawals are unavailable during the settlement period (1st of each month UTC).", "", ""}},
      {"backendErrorCode.XUI3_API_FAILED", {"", "Server connection failed. Please try again later.", "", ""}},
      {"pages.luckyWheel.checkInNotification.title",
       {"每日签到领好礼", "Daily check-in rewards", "Ежедневный чек-ин и призы каждый день",
        "每日簽到領好禮"}},
      {"pages.luckyWheel.checkInNotification.body",
       {"连续签到福利加倍！除了每日大礼包，还有抽奖好礼等你拿～",
        "Streak check-ins double your rewards! Grab daily bonus packs and Lucky Wheel prizes~",
        "Серия чек-инов удваивает награды! Ежедневные бонусы и призы колеса удачи ждут вас~",
        "連續簽到福利加倍！除了每日大禮包，還有抽獎好禮等你拿～"}},
  };
  // The reference stays valid for as long as the static lives, and const keeps readers from
  // changing or detaching the hash. That is why text() may compare iterators taken from two
  // separate table() calls.
  return t;
}

}  // namespace

// Keys match exactly, case included: the backendErrorCode entries end in upper-case codes, the
// other keys in camelCase. A caller that builds a key from a code must keep its case, since
// "backendErrorCode.user_not_found" finds nothing and comes back as it is.
QString Translations::text(const QString& key) const {
  auto it = table().constFind(key);
  if (it == table().constEnd()) return key;
  // Points into the static row without copying. For "errors.connection.noNetwork" the index is 2
  // under ru, the Russian text, and 3 under zhHant, the Traditional Chinese one.
  const char* own = (*it)[enumIndex(locale_)];
  // The null test must come before *own, which reads the first byte; a zero byte there means an
  // empty text. Slot 1 is English and is not checked itself, so each row needs a text there: an
  // empty one would give an empty QString, not the key. The literals have to be compiled as UTF-8,
  // or the Chinese and Russian texts would decode to garbage.
  return QString::fromUtf8(own && *own ? own : (*it)[1]);
}

// The builder ignores its Ref, so it depends on no other provider and yields zhHans each time it
// runs. The value is only a locale; the table is not touched until text() is called.
const Provider<Translations> translationsProvider("translationsProvider",
                                                  [](Ref) { return Translations(AppLocale::zhHans); });

}  // namespace zorva
