/*
 * Converts the app-version records between JSON, their C++ structs and log text. An answer enters
 * through AppVersionsResponseDto::fromJsonText, which hands the parsed object to fromJson; that
 * calls the nested records' own fromJson, and one bad required field fails the whole answer.
 * Release notes need a second step, because the plain parse sorts their keys: inTextOrder puts
 * them back in the order of the text. The toJson methods write through OrderedJson, so the keys
 * come out in the order they are assigned.
 */
#include "feature/app_update/data/app_version_dtos.h"

namespace zorva {

QString appVersionChannelWire(AppVersionChannel c) {
  return c == AppVersionChannel::beta ? QStringLiteral("beta") : QStringLiteral("stable");
}

// A linear search returning the first match. The pointer refers into `notes`, so it is valid only
// while that list lives and is not changed.
const QStringList* releaseNotesEntry(const ReleaseNotes& notes, const QString& key) {
  for (const auto& [k, lines] : notes)
    if (k == key) return &lines;
  return nullptr;
}

json::OrderedJson releaseNotesToJson(const ReleaseNotes& notes) {
  // Created as an object so that empty notes give {} and not null.
  json::OrderedJson out = json::OrderedJson::object();
  for (const auto& [k, lines] : notes) {
    json::OrderedJson list = json::OrderedJson::array();
    for (const auto& line : lines) list.push_back(line.toStdString());
    out[k.toStdString()] = std::move(list);
  }
  return out;
}

namespace {

QString notesText(const ReleaseNotes& notes) {
  QStringList parts;
  for (const auto& [k, lines] : notes) parts << k + ": [" + lines.join(", ") + "]";
  return "{" + parts.join(", ") + "}";
}

// Every value an array of texts, else the whole answer fails.
ReleaseNotes strictReleaseNotes(const json::Json& object) {
  // A missing key fails here too; an empty object is accepted and gives no entries.
  const auto& v = json::required(object, "releaseNotes");
  if (!v.is_object()) json::fail("releaseNotes", "not an object");
  // nlohmann's plain json sorts keys; the answer's order is read from the text
  // by the caller when it matters, here keys keep the object's iteration order.
  ReleaseNotes out;
  // With "ru" before "en" in the text, this loop sees "en" first; fromJsonText restores the order
  // afterwards.
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!it.value().is_array()) json::fail("releaseNotes", "an entry is not an array");
    QStringList lines;
    for (const auto& item : it.value()) {
      if (!item.is_string()) json::fail("releaseNotes", "an entry holds a non-text item");
      // Each line goes through cutText with the body text limit, which is why inTextOrder reuses
      // these lines instead of reading the text's own.
      lines << json::cutText(QString::fromStdString(item.get<std::string>()), json::kBodyTextLimit);
    }
    out.emplace_back(QString::fromStdString(it.key()), lines);
  }
  return out;
}

// An absent key means no asset for that platform, but an asset that is present and malformed still
// throws.
std::optional<AppDownloadAssetDto> optAsset(const json::Json& j, const char* key) {
  const auto* v = json::optional(j, key);
  if (!v) return std::nullopt;
  return AppDownloadAssetDto::fromJson(*v);
}

}  // namespace

QString AppVersionsRequestDto::toString() const {
  return QStringLiteral("AppVersionsRequestDto(versionCode: %1, channel: %2)")
      .arg(versionCode)
      .arg(appVersionChannelWire(channel));
}

// Fields are read in this order, so the first bad one is the one reported. The channel is kept as
// free text, so names beyond those of AppVersionChannel are accepted.
AppVersionInfoDto AppVersionInfoDto::fromJson(const json::Json& j) {
  json::requireObject(j, "AppVersionInfoDto");
  AppVersionInfoDto d;
  d.versionName = json::requireLineText(j, "versionName");
  d.versionCode = json::requireTruncatedInt(j, "versionCode");
  d.publishedAt = json::requireDateTime(j, "publishedAt");
  d.channel = json::requireString(j, "channel");
  d.releaseNotes = strictReleaseNotes(j);
  return d;
}

json::OrderedJson AppVersionInfoDto::toJson() const {
  json::OrderedJson o;
  o["versionName"] = versionName.toStdString();
  o["versionCode"] = versionCode;
  o["publishedAt"] = json::isoString(publishedAt).toStdString();
  o["channel"] = channel.toStdString();
  o["releaseNotes"] = releaseNotesToJson(releaseNotes);
  return o;
}

QString AppVersionInfoDto::toString() const {
  // The last three values go in with one call, which fills its markers in a single pass, so a "%5"
  // inside the channel is left as it is.
  return QStringLiteral("AppVersionInfoDto(versionName: %1, versionCode: %2, publishedAt: %3, channel: %4, "
                        "releaseNotes: %5)")
      .arg(versionName)
      .arg(versionCode)
      .arg(json::isoString(publishedAt), channel, notesText(releaseNotes));
}

AppDownloadAssetDto AppDownloadAssetDto::fromJson(const json::Json& j) {
  json::requireObject(j, "AppDownloadAssetDto");
  // Braced initialisers run left to right, so a bad "url" is reported before a bad "versionCode".
  return {json::requireLink(j, "url"), json::requireTruncatedInt(j, "versionCode")};
}

json::OrderedJson AppDownloadAssetDto::toJson() const {
  json::OrderedJson o;
  o["url"] = url.toStdString();
  o["versionCode"] = versionCode;
  return o;
}

AppDownloadsDto AppDownloadsDto::fromJson(const json::Json& j) {
  json::requireObject(j, "AppDownloadsDto");
  // The values are matched to fields by position and must follow the order of the declaration:
  // apk, dmg, exe, linux, router.
  return {optAsset(j, "apk"), optAsset(j, "dmg"), optAsset(j, "exe"), optAsset(j, "linux"),
          optAsset(j, "router")};
}

json::OrderedJson AppDownloadsDto::toJson() const {
  // Starts as an object, because with no assets nothing is assigned below and the result must
  // still be {}.
  json::OrderedJson o = json::OrderedJson::object();
  // An absent asset leaves its key out instead of writing null, which optAsset reads back as
  // absent.
  auto put = [&o](const char* key, const std::optional<AppDownloadAssetDto>& a) {
    if (a) o[key] = a->toJson();
  };
  put("apk", apk);
  put("dmg", dmg);
  put("exe", exe);
  put("linux", linux);
  put("router", router);
  return o;
}

// "popup" alone may be missing. Release notes come out in the key order of `j`, which for plain
// Json is sorted.
AppVersionsResponseDto AppVersionsResponseDto::fromJson(const json::Json& j) {
  json::requireObject(j, "AppVersionsResponseDto");
  AppVersionsResponseDto d;
  d.latest = AppVersionInfoDto::fromJson(json::required(j, "latest"));
  d.lastSupportAppVersion = AppVersionInfoDto::fromJson(json::required(j, "lastSupportAppVersion"));
  d.downloads = AppDownloadsDto::fromJson(json::required(j, "downloads"));
  d.status = json::requireEnum<AppVersionStatus>(j, "status");
  d.popup = json::optEnum<AppVersionPopupType>(j, "popup");
  return d;
}

namespace {

// Walks the keys of the text's object and looks each one up in the notes already checked and cut.
// For a text listing "ru", "en" and notes held as "en", "ru", the result is "ru", "en". Both sides
// come from the same text, so no entry is lost.
ReleaseNotes inTextOrder(ReleaseNotes notes, const json::OrderedJson& info) {
  // Indexing a const object with a missing key is undefined in nlohmann's json, so contains must
  // be asked first.
  if (!info.is_object() || !info.contains("releaseNotes") || !info["releaseNotes"].is_object()) return notes;
  ReleaseNotes ordered;
  for (auto it = info["releaseNotes"].begin(); it != info["releaseNotes"].end(); ++it) {
    const QString key = QString::fromStdString(it.key());
    if (const auto* lines = releaseNotesEntry(notes, key)) ordered.emplace_back(key, *lines);
  }
  return ordered;
}

}  // namespace

AppVersionsResponseDto AppVersionsResponseDto::fromJsonText(const QByteArray& text) {
  // A body of white space alone counts as empty and gets its own message.
  if (text.trimmed().isEmpty()) throw std::invalid_argument("the app version answer has no body");
  json::Json plain;
  json::OrderedJson ordered;
  try {
    // Parsed twice: the plain form is what the fromJson methods take, the ordered one serves only
    // for the key order.
    plain = json::Json::parse(text.constData(), text.constData() + text.size());
    ordered = json::OrderedJson::parse(text.constData(), text.constData() + text.size());
  } catch (const std::exception& e) {
    // The parser's own exception type is turned into std::invalid_argument, the type callers are
    // told to expect.
    throw std::invalid_argument(std::string("the app version answer is not JSON: ") + e.what());
  }
  // Outside the try block, so an error naming a bad key passes unchanged. It also proves that
  // "latest" and "lastSupportAppVersion" exist before they are indexed below.
  AppVersionsResponseDto d = fromJson(plain);
  d.latest.releaseNotes = inTextOrder(std::move(d.latest.releaseNotes), ordered["latest"]);
  d.lastSupportAppVersion.releaseNotes =
      inTextOrder(std::move(d.lastSupportAppVersion.releaseNotes), ordered["lastSupportAppVersion"]);
  return d;
}

json::OrderedJson AppVersionsResponseDto::toJson() const {
  json::OrderedJson o;
  o["latest"] = latest.toJson();
  o["lastSupportAppVersion"] = lastSupportAppVersion.toJson();
  o["downloads"] = downloads.toJson();
  o["status"] = wireName(status).toStdString();
  // Left out when unset, matching the optional read in fromJson. JSON uses wireName, while
  // toString uses enumName.
  if (popup) o["popup"] = wireName(*popup).toStdString();
  return o;
}

QString AppDownloadAssetDto::toString() const {
  return QStringLiteral("AppDownloadAssetDto(url: %1, versionCode: %2)").arg(url).arg(versionCode);
}

QString AppDownloadsDto::toString() const {
  const auto text = [](const std::optional<AppDownloadAssetDto>& a) {
    return a ? a->toString() : QStringLiteral("null");
  };
  // All five texts are filled in by one call, so a percent sign within one of them is not taken
  // for a marker.
  return QStringLiteral("AppDownloadsDto(apk: %1, dmg: %2, exe: %3, linux: %4, router: %5)")
      .arg(text(apk), text(dmg), text(exe), text(linux), text(router));
}

QString AppVersionsResponseDto::toString() const {
  return QStringLiteral(
             "AppVersionsResponseDto(latest: %1, lastSupportAppVersion: %2, downloads: %3, status: "
             "%4, popup: %5)")
      .arg(latest.toString(), lastSupportAppVersion.toString(), downloads.toString(), enumName(status),
           popup ? enumName(*popup) : QStringLiteral("null"));
}

// Both keys are written even when the fields still hold their defaults.
json::OrderedJson AppVersionDismissalRequest::toJson() const {
  json::OrderedJson o;
  o["dismissalType"] = wireName(dismissalType).toStdString();
  o["versionCode"] = versionCode;
  return o;
}

}  // namespace zorva
