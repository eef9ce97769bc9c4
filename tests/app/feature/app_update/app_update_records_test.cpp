// Records, names and rules of the update road, as tables of cases.
#include <gtest/gtest.h>

#include "feature/app_update/data/apk_package_files.h"
#include "feature/app_update/data/app_version_dtos.h"
#include "feature/app_update/data/pending_update_task.h"
#include "feature/app_update/presentation/update_reminder_state.h"

namespace zorva::test {
namespace {

// Joins raw text so that a case can insert malformed fragments. The extra part follows the closing
// quote of the status, so it must be empty or start with a comma. One info object serves as both
// latest and lastSupportAppVersion, so bad notes spoil both.
QByteArray answerText(const std::string& status, const std::string& extra, const std::string& notes) {
  // The version code is written as 240.0 on purpose: a whole number in floating form is accepted
  // here and must come out as 240.
  const std::string info = R"({"versionName":"2.4.0","versionCode":240.0,"publishedAt":"2025-10-01T10:00:00Z",)"
                           R"("channel":"stable","releaseNotes":)" + notes + "}";
  return QByteArray::fromStdString(R"({"latest":)" + info + R"(,"lastSupportAppVersion":)" + info +
                                   R"(,"downloads":{},"status":")" + status + "\"" + extra + "}");
}

TEST(AppVersionRecords, VersionAnswersDecodeOrFailWhole) {
  struct Case {
    std::string status, extra, notes;
    bool ok;
  };
  // A null popup reads like a missing one, while an unknown status or popup word rejects the
  // answer. So do notes that are not lists of strings: the single 1 in ["a",1] is enough.
  const std::vector<Case> cases{
      {"UPDATE_OPTIONAL", "", R"({"en":["a","b"],"ru":[]})", true},
      {"UPDATE_OPTIONAL", R"(,"popup":null)", "{}", true},
      {"UPDATE_OPTIONAL", R"(,"popup":"SOFT_AUTHENTICATED")", "{}", true},
      {"SOMETHING", "", "{}", false},
      {"UP_TO_DATE", R"(,"popup":"SOFT")", "{}", false},
      {"UP_TO_DATE", "", R"({"en":"a"})", false},
      {"UP_TO_DATE", "", R"({"en":["a",1]})", false},
  };
  for (const auto& c : cases) {
    const auto text = answerText(c.status, c.extra, c.notes);
    if (!c.ok) {
      // Only the base class is named, because the bad rows need not all raise the same exception
      // type.
      EXPECT_THROW(AppVersionsResponseDto::fromJsonText(text), std::exception) << text.toStdString();
      continue;
    }
    const auto d = AppVersionsResponseDto::fromJsonText(text);
    EXPECT_EQ(d.latest.versionCode, 240);
    EXPECT_FALSE(d.downloads.apk);
    // Absent assets are left out when written as JSON, whereas toString prints each of them as
    // null.
    EXPECT_EQ(d.downloads.toJson().dump(), "{}");
    // Among the valid rows "SOFT_" occurs only in the one that names a popup, so this also
    // requires the null popup to decode to no value.
    EXPECT_EQ(d.popup.has_value(), c.extra.find("SOFT_") != std::string::npos) << text.toStdString();
  }
  // Here ru stands before en, the reverse of alphabetical order, so a container that sorts its
  // keys would be noticed. The empty ru list must survive as an entry of its own.
  const auto two = AppVersionsResponseDto::fromJsonText(answerText("UPDATE_OPTIONAL", "", R"({"ru":[],"en":["a","b"]})"));
  ASSERT_EQ(two.latest.releaseNotes.size(), 2u);
  EXPECT_EQ(two.latest.releaseNotes[0].first, "ru");  // the answer's order
  EXPECT_TRUE(two.latest.releaseNotes[0].second.isEmpty());
  EXPECT_THROW(AppVersionsResponseDto::fromJsonText(""), std::invalid_argument);
}

// The text form logs show: the type, then each field by name, none as null.
TEST(AppVersionRecords, TheDownloadsReadAsTheirFields) {
  AppDownloadsDto d;
  EXPECT_EQ(d.toString(), "AppDownloadsDto(apk: null, dmg: null, exe: null, linux: null, router: null)");
  d.apk = AppDownloadAssetDto{"https://example.com/a.apk", 241};
  // Only the first and the last field are filled, so the text shows both forms and proves that the
  // nulls between them keep their places.
  d.router = AppDownloadAssetDto{"https://example.com/r.bin", 7};
  EXPECT_EQ(
      d.toString(),
      "AppDownloadsDto(apk: AppDownloadAssetDto(url: https://example.com/a.apk, versionCode: 241), dmg: "
      "null, "
      "exe: null, linux: null, router: AppDownloadAssetDto(url: https://example.com/r.bin, versionCode: 7))");
  AppVersionsResponseDto r;
  r.downloads = d;
  EXPECT_TRUE(r.toString().contains(", downloads: " + d.toString() + ", status: "))
      << r.toString().toStdString();
}

TEST(AppVersionRecords, TheDismissalBodyIsExactlyTwoKeys) {
  const AppVersionDismissalRequest soft{DismissalType::soft, 240};
  const AppVersionDismissalRequest hard{DismissalType::hard, 7};
  // Comparing the dumped text catches an additional key as well as a wrong one, and pins the
  // upper-case words sent for the enum values.
  EXPECT_EQ(soft.toJson().dump(), R"({"dismissalType":"SOFT","versionCode":240})");
  EXPECT_EQ(hard.toJson().dump(), R"({"dismissalType":"HARD","versionCode":7})");
}

TEST(PendingUpdateTaskRecord, ReadingKeepsWhatItCanAndDropsWhatItMust) {
  // Holds the three text fields without outer commas or braces, so each record adds its own. The
  // fifth row leaves it out to show that a record without these fields is rejected.
  const std::string base = R"("versionName":"2.4.0","downloadUrl":"https://h/ZorvaVPN-2.4.0.apk","fileName":"ZorvaVPN-2.4.0.apk")";
  struct Case {
    std::string json;
    bool ok;
  };
  // Reading is strict about what identifies or steers a task: 240.0 is not taken as an integer,
  // unlike in the server's answer, and "Ready" is not "ready".
  const std::vector<Case> cases{
      {R"({"versionCode":240,)" + base + R"(,"kind":"optional","phase":"ready"})", true},
      {R"({"versionCode":240.0,)" + base + R"(,"kind":"optional","phase":"ready"})", false},
      {R"({"versionCode":240,)" + base + R"(,"kind":"optional","phase":"Ready"})", false},
      {R"({"versionCode":240,)" + base + R"(,"kind":"sometimes","phase":"ready"})", false},
      {R"({"versionCode":240,"kind":"optional","phase":"ready"})", false},
      {"[1,2]", false},
      {"not json", false},
  };
  for (const auto& c : cases) {
    if (c.ok)
      EXPECT_NO_THROW(PendingUpdateTask::fromJsonString(QString::fromStdString(c.json))) << c.json;
    else
      EXPECT_ANY_THROW(PendingUpdateTask::fromJsonString(QString::fromStdString(c.json))) << c.json;
  }
  // The remaining fields are read leniently. The number 2 is dropped from the en list, ru is
  // dropped because its value is not a list, the unreadable remindAfter becomes empty, and the
  // missing channel and canIgnore get their defaults.
  const auto t = PendingUpdateTask::fromJsonString(QString::fromStdString(
      R"({"versionCode":240,)" + base +
      R"(,"kind":"mandatory","phase":"failed","releaseNotes":{"en":["a",2,"b"],"ru":"x"},"remindAfter":"nope"})"));
  EXPECT_EQ(t.channel, "legacy");
  EXPECT_FALSE(t.canIgnore);
  ASSERT_EQ(t.releaseNotes.size(), 1u);
  EXPECT_EQ(t.releaseNotes[0].second, QStringList({"a", "b"}));
  EXPECT_FALSE(t.remindAfter);
  // Notes of the wrong shape, here an array where an object is expected, read as no notes and do
  // not reject the record.
  EXPECT_TRUE(PendingUpdateTask::fromJsonString(QString::fromStdString(
                  R"({"versionCode":240,)" + base + R"(,"kind":"optional","phase":"ready","releaseNotes":[1]})"))
                  .releaseNotes.empty());
  // Written back: keys in order, "remindAfter" null, read back equal.
  const QString written = t.toJsonString();
  // The defaults filled in while reading are written out explicitly, so channel and canIgnore
  // appear although the input had neither.
  EXPECT_EQ(written.toStdString(),
            R"({"versionCode":240,"versionName":"2.4.0","downloadUrl":"https://h/ZorvaVPN-2.4.0.apk",)"
            R"("fileName":"ZorvaVPN-2.4.0.apk","channel":"legacy","kind":"mandatory","phase":"failed",)"
            R"("releaseNotes":{"en":["a","b"]},"canIgnore":false,"remindAfter":null})");
  // Another round trip must change nothing, since all dropping and filling in was done by the
  // first read.
  EXPECT_EQ(PendingUpdateTask::fromJsonString(written).toJsonString(), written);
  // Identity: channel, version code and file name only.
  auto other = t;
  // Phase, kind and address all differ from the original and the tasks still match, so a task
  // keeps its identity when it moves from failed to ready or is offered from another address.
  other.phase = PendingUpdatePhase::ready;
  other.kind = PendingUpdateKind::optional;
  other.downloadUrl = "https://h/else";
  EXPECT_TRUE(t.matches(other));
  other.versionCode = 241;
  EXPECT_FALSE(t.matches(other));
}

TEST(UpdateReminderRules, LaunchTargetsAndRequestChannels) {
  using D = DistributionChannel;
  using T = UpdateLaunchTarget;
  // The columns are the channel, the Android flag, the launch target and the channel to request.
  // The dev rows differ only in the flag, which decides between directApk and websiteDownloads;
  // androidOther gets directApk even with false. Only the two TestFlight channels request beta.
  const std::vector<std::tuple<D, bool, T, AppVersionChannel>> cases{
      {D::dev, true, T::directApk, AppVersionChannel::stable},
      {D::dev, false, T::websiteDownloads, AppVersionChannel::stable},
      {D::androidGooglePlay, true, T::websiteDownloads, AppVersionChannel::stable},
      {D::androidGooglePlayTest, false, T::websiteDownloads, AppVersionChannel::stable},
      {D::androidOther, false, T::directApk, AppVersionChannel::stable},
      {D::iosAppStore, false, T::appStore, AppVersionChannel::stable},
      {D::macAppStore, false, T::appStore, AppVersionChannel::stable},
      {D::iosTestflight, false, T::testFlight, AppVersionChannel::beta},
      {D::macTestflight, false, T::testFlight, AppVersionChannel::beta},
      {D::macOther, false, T::websiteDownloads, AppVersionChannel::stable},
      {D::desktopOther, false, T::websiteDownloads, AppVersionChannel::stable},
  };
  for (const auto& [channel, android, target, request] : cases) {
    EXPECT_EQ(UpdateReminderUtils::launchTargetFor(channel, android), target) << enumName(channel).toStdString();
    EXPECT_EQ(UpdateReminderUtils::requestChannelFor(channel), request) << enumName(channel).toStdString();
  }
}

TEST(UpdateReminderRules, ReleaseNotesPerLocale) {
  const ReleaseNotes enAndHans{{"en", {"e1"}}, {"zh-hans", {"z1"}}};
  const ReleaseNotes onlyRu{{"ru", {}}};
  // Holds the same language under two spellings, the enum's own name and the dashed form, to show
  // which one is preferred.
  const ReleaseNotes ownName{{"zhHant", {"t1"}}, {"zh-hant", {"t2"}}, {"en", {"e"}}};
  const ReleaseNotes firstNonEmpty{{"ja", {}}, {"de", {"d1"}}, {"fr", {"f1"}}};
  // The lookup also finds the dashed key zh-hans for AppLocale::zhHans. The next line has no
  // Russian entry to use, so it falls back to English.
  EXPECT_EQ(UpdateReminderUtils::releaseNotesForLocale(enAndHans, AppLocale::zhHans), QStringList{"z1"});
  EXPECT_EQ(UpdateReminderUtils::releaseNotesForLocale(enAndHans, AppLocale::ru), QStringList{"e1"});
  EXPECT_TRUE(UpdateReminderUtils::releaseNotesForLocale(onlyRu, AppLocale::ru).isEmpty());
  // The key equal to the locale's own name wins over the dashed one, giving t1 and not t2.
  EXPECT_EQ(UpdateReminderUtils::releaseNotesForLocale(ownName, AppLocale::zhHant), QStringList{"t1"});
  // With no English entry the first non-empty list in order is used: ja is empty, so de supplies
  // d1 and fr is not reached.
  EXPECT_EQ(UpdateReminderUtils::releaseNotesForLocale(firstNonEmpty, AppLocale::en), QStringList{"d1"});
  EXPECT_TRUE(UpdateReminderUtils::releaseNotesForLocale({}, AppLocale::en).isEmpty());

  // The sheet's own derivations.
  UpdateSheetRequest r;
  AppVersionsResponseDto a;
  a.popup = AppVersionPopupType::softAuthenticated;
  a.latest.releaseNotes = enAndHans;
  r.response = a;
  EXPECT_TRUE(r.canIgnore());
  EXPECT_EQ(r.releaseNotes(), enAndHans);
  // Only the type changes here, so the mandatory type overrules a popup that allowed ignoring a
  // moment ago.
  r.type = UpdateSheetType::mandatory;
  EXPECT_FALSE(r.canIgnore());
  r.type = UpdateSheetType::optionalExternal;
  // The type is no longer mandatory, so it is now the popup for signed-out users that forbids
  // ignoring.
  r.response->popup = AppVersionPopupType::softUnauthenticated;
  EXPECT_FALSE(r.canIgnore());
}

TEST(ApkPackageFilesRules, LocalNamesAndTheFileNameOfADownloadAddress) {
  // The local name is the stem, the channel and the version code joined by double dashes. The
  // space in "beta test" becomes an underscore and the extension is written in lower case.
  EXPECT_EQ(ApkPackageFiles::localFileName("ZorvaVPN-2.4.0.APK", "beta test", 7), "ZorvaVPN-2.4.0--beta_test--v7.apk");
  // The legacy channel keeps the name exactly as given, capitals included. A missing version code
  // has the same effect further down.
  EXPECT_EQ(ApkPackageFiles::localFileName("ZorvaVPN-2.4.0.APK", "legacy", 7), "ZorvaVPN-2.4.0.APK");
  EXPECT_EQ(ApkPackageFiles::localFileName("ZorvaVPN-2.4.0.apk", "android-other", 240),
            "ZorvaVPN-2.4.0--android-other--v240.apk");
  // A name without an extension still gets .apk after the channel and version parts.
  EXPECT_EQ(ApkPackageFiles::localFileName("ZorvaVPN-2.4.0", "android-other", 240),
            "ZorvaVPN-2.4.0--android-other--v240.apk");
  EXPECT_EQ(ApkPackageFiles::localFileName("ZorvaVPN-2.4.0.apk", "android-other", std::nullopt), "ZorvaVPN-2.4.0.apk");

  struct Case {
    QString url;
    std::optional<QString> name;
  };
  // The name comes from the decoded last path segment, without the query. Spaces, slashes and
  // backslashes inside it turn into underscores, so ..%2F..%2Fevil.apk after the usual prefix
  // stays one flat name. When the segment starts with the dots themselves there is no name at all,
  // and neither is there for other schemes or an empty host.
  const std::vector<Case> cases{
      {"https://cdn.example.com/app/ZorvaVPN-2.4.0.apk", "ZorvaVPN-2.4.0.apk"},
      {"https://cdn.example.com/app/ZorvaVPN-2.4.0.apk?sig=abc&x=1", "ZorvaVPN-2.4.0.apk"},
      {"https://cdn.example.com/app/ZorvaVPN-2.4.0%20beta.apk", "ZorvaVPN-2.4.0_beta.apk"},
      {"https://cdn.example.com/app/..%2F..%2FZorvaVPN-x.apk", std::nullopt},
      {"https://cdn.example.com/app/ZorvaVPN-..%2F..%2Fevil.apk", "ZorvaVPN-.._.._evil.apk"},
      {"https://cdn.example.com/app/ZorvaVPN-a%5Cb.apk", "ZorvaVPN-a_b.apk"},
      {"https://cdn.example.com/app/other.apk", std::nullopt},
      {"http://cdn.example.com/app/ZorvaVPN-2.4.0.apk", std::nullopt},
      {"https://cdn.example.com/", std::nullopt},
      {"ftp://cdn.example.com/ZorvaVPN-2.4.0.apk", std::nullopt},
      {"https:///ZorvaVPN-2.4.0.apk", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto info = AndroidApkDownloadInfo::fromUrl(c.url);
    // A missing info maps to an empty optional, so refused and accepted addresses go through one
    // comparison.
    EXPECT_EQ(info ? std::optional(info->fileName) : std::nullopt, c.name) << c.url.toStdString();
  }
  // Query and fragment are cut off because a signed download address carries its token there, and
  // logs must not keep it.
  EXPECT_EQ(urlForLog("https://h/p/ZorvaVPN-1.apk?token=secret#x"), "https://h/p/ZorvaVPN-1.apk");
}

TEST(ApkPackageFilesRules, CleanUpRemovesOnlyObsoleteManagedFiles) {
  struct Case {
    const char* name;
    const char* channel;
    bool obsolete;
  };
  // A file tagged with a channel is obsolete only for that channel, so the beta file stays for
  // both android-other and legacy. An untagged file is obsolete for either of them. The .part and
  // .part.meta files follow the same rule as the package they belong to.
  const std::vector<Case> cases{
      {"ZorvaVPN-2.3.0--android-other--v230.apk", "android-other", true},
      {"ZorvaVPN-2.3.0.apk.part", "android-other", true},
      {"ZorvaVPN-2.3.0--beta--v230.apk", "android-other", false},
      {"ZorvaVPN-2.3.0--beta--v230.apk", "legacy", false},
      {"ZorvaVPN-2.3.0.apk", "legacy", true},
      {"ZorvaVPN-2.3.0--android-other--v230.apk.part.meta", "android-other", true},
  };
  for (const auto& c : cases) {
    // Each row has to be a managed name first, so that a false result below comes from the channel
    // and not from an unrecognised file.
    EXPECT_TRUE(ApkPackageFiles::isManagedApkFile(c.name)) << c.name;
    EXPECT_EQ(ApkPackageFiles::obsoleteForChannel(c.name, c.channel), c.obsolete) << c.name << " " << c.channel;
  }
  // A foreign prefix or an upper-case extension is enough to make a file unmanaged, which keeps
  // other files out of the clean-up.
  EXPECT_FALSE(ApkPackageFiles::isManagedApkFile("Other-2.3.0.apk"));
  EXPECT_FALSE(ApkPackageFiles::isManagedApkFile("ZorvaVPN-2.3.0.APK"));
}

}  // namespace
}  // namespace zorva::test
