/*
 * Writes the pending update task to JSON and reads it back. Both fromJson and fromJsonString end
 * in the local read function; the string form also passes an ordered parse, so the release notes
 * keep their stored order. Identity, kind and phase are checked strictly and throw, whereas
 * release notes and the reminder time are read leniently and may come back empty.
 */
#include "feature/app_update/data/pending_update_task.h"

namespace zorva {

json::OrderedJson PendingUpdateTask::toJson() const {
  json::OrderedJson o;
  o["versionCode"] = versionCode;
  o["versionName"] = versionName.toStdString();
  o["downloadUrl"] = downloadUrl.toStdString();
  o["fileName"] = fileName.toStdString();
  o["channel"] = channel.toStdString();
  // Stored by enumerator name, which byValueName looks up again. Renaming an enumerator therefore
  // makes older records unreadable.
  o["kind"] = enumName(kind).toStdString();
  o["phase"] = enumName(phase).toStdString();
  o["releaseNotes"] = releaseNotesToJson(releaseNotes);
  o["canIgnore"] = canIgnore;
  o["remindAfter"] = remindAfter ? json::OrderedJson(json::isoString(*remindAfter).toStdString())
                                 : json::OrderedJson(nullptr);
  return o;
}

QString PendingUpdateTask::toJsonString() const { return QString::fromStdString(toJson().dump()); }

namespace {

// The position in names() becomes the enum value, which holds only while the enumerators count up
// from 0 in the same order.
template <typename E>
E byValueName(const json::Json& j, const char* key) {
  const auto& v = json::required(j, key);
  if (!v.is_string()) json::fail(key, "not a text");
  const QString name = QString::fromStdString(v.get<std::string>());
  const auto& names = enumMeta<E>().names();
  const int i = names.indexOf(name);
  if (i < 0) json::fail(key, "unknown value name");
  return static_cast<E>(i);
}

// Lenient: array entries keep their text items, anything else is dropped.
ReleaseNotes lenientNotes(const json::OrderedJson& v) {
  // {"en": ["a", 1], "ru": "x"} gives just "en" with the line "a". An empty array stays as an
  // entry without lines.
  ReleaseNotes out;
  if (!v.is_object()) return out;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!it.value().is_array()) continue;
    QStringList lines;
    for (const auto& item : it.value())
      if (item.is_string()) lines << QString::fromStdString(item.get<std::string>());
    out.emplace_back(QString::fromStdString(it.key()), lines);
  }
  return out;
}

PendingUpdateTask read(const json::Json& j, const json::OrderedJson* ordered) {
  if (!j.is_object()) throw std::invalid_argument("Pending update task must be a JSON object");
  const auto& code = json::required(j, "versionCode");
  // 240 passes; 240.0 and "240" are refused.
  if (!code.is_number_integer()) json::fail("versionCode", "not an integer");
  PendingUpdateTask t;
  t.versionCode = code.get<std::int64_t>();
  t.versionName = json::requireString(j, "versionName");
  t.downloadUrl = json::requireString(j, "downloadUrl");
  t.fileName = json::requireString(j, "fileName");
  const auto* channel = json::optional(j, "channel");
  if (channel && !channel->is_string()) json::fail("channel", "not a text");
  // A record without a channel belongs to the legacy one.
  t.channel = channel ? QString::fromStdString(channel->get<std::string>()) : QStringLiteral("legacy");
  t.kind = byValueName<PendingUpdateKind>(j, "kind");
  t.phase = byValueName<PendingUpdatePhase>(j, "phase");
  // The ordered parse is preferred. Without it the notes are dumped and parsed again only to get
  // the type lenientNotes takes, and their order is that of `j`.
  if (ordered && ordered->contains("releaseNotes"))
    t.releaseNotes = lenientNotes((*ordered)["releaseNotes"]);
  else if (j.contains("releaseNotes"))
    t.releaseNotes = lenientNotes(json::OrderedJson::parse(j["releaseNotes"].dump()));
  const auto* ignore = json::optional(j, "canIgnore");
  if (ignore && !ignore->is_boolean()) json::fail("canIgnore", "not a boolean");
  // Missing means the update cannot be ignored.
  t.canIgnore = ignore && ignore->get<bool>();
  // A value that is not text, or not a readable time, leaves the reminder time unset and does not
  // reject the task.
  if (const auto* at = json::optional(j, "remindAfter"); at && at->is_string())
    t.remindAfter = json::parseIsoDateTime(QString::fromStdString(at->get<std::string>()));
  return t;
}

}  // namespace

PendingUpdateTask PendingUpdateTask::fromJson(const json::Json& j) { return read(j, nullptr); }

PendingUpdateTask PendingUpdateTask::fromJsonString(const QString& text) {
  const std::string raw = text.toStdString();
  // Parser errors leave with the parser's own type, so a caller has to catch std::exception to
  // cover them all.
  const auto plain = json::Json::parse(raw);
  if (!plain.is_object()) throw std::invalid_argument("Pending update task must be a JSON object");
  const auto ordered = json::OrderedJson::parse(raw);
  return read(plain, &ordered);
}

}  // namespace zorva
