/*
 * Turns the bytes of a zip archive into one self-contained Lottie JSON. readDotLottie first copies
 * the regular files into memory, keeping their names in archive order and their contents by name,
 * because the animation may come before the images it refers to. It then picks the animation
 * entry, parses it and replaces image references with base64 data taken from the same archive.
 * Broken archives, entries over the limits and unusable JSON end in a LottieDecodeError.
 */
#include "component/lottie/dot_lottie.h"

#include <archive.h>
#include <archive_entry.h>
#include <QHash>
#include <memory>
#include <nlohmann/json.hpp>

namespace zorva {

namespace {
// Archives and entries beyond these are refused rather than read.
constexpr la_int64_t kMaxEntrySize = 32LL * 1024 * 1024;
constexpr int kMaxEntries = 4096;

// Goes by the ending alone, in any case; an empty result tells readDotLottie that the entry can't
// be embedded as an image.
QString mimeFor(const QString& name) {
  const QString n = name.toLower();
  if (n.endsWith(".png")) return "image/png";
  if (n.endsWith(".jpg") || n.endsWith(".jpeg")) return "image/jpeg";
  if (n.endsWith(".webp")) return "image/webp";
  if (n.endsWith(".gif")) return "image/gif";
  return {};
}
}  // namespace

bool isDotLottiePath(const QString& path) { return path.toLower().endsWith(".lottie"); }

// For "manifest.json", "data.json", "animations/a.json" the answer is 2; without the last name it
// is 1, and with the manifest alone it is 0. Matching is case-sensitive.
int chooseLottieEntry(const QStringList& names) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].startsWith("animations/") && names[i].endsWith(".json")) return i;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].endsWith(".json") && names[i] != "manifest.json") return i;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].endsWith(".json")) return i;
  return -1;
}

DotLottieContent readDotLottie(const QByteArray& bytes) {
  // The deleter frees the reader on each throw below. libarchive reads straight from `bytes`,
  // which must stay alive and unchanged until then.
  std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
  archive_read_support_format_zip(a.get());
  if (archive_read_open_memory(a.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != ARCHIVE_OK)
    throw LottieDecodeError(std::string("not a dotLottie archive: ") + archive_error_string(a.get()));
  QStringList names;
  QHash<QString, QByteArray> data;
  archive_entry* entry = nullptr;
  int r;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    if (names.size() >= kMaxEntries) throw LottieDecodeError("too many archive entries");
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const QString name =
        QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                             : archive_entry_pathname(entry));
    // The header's size may be unset or wrong, so it serves as an early refusal and a reserve
    // hint; the read loop checks the real byte count again.
    const la_int64_t size = archive_entry_size(entry);
    if (size > kMaxEntrySize) throw LottieDecodeError("archive entry too large");
    QByteArray body;
    body.reserve(static_cast<qsizetype>(std::max<la_int64_t>(size, 0)));
    char buf[16384];
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), buf, sizeof buf)) > 0) {
      body.append(buf, n);
      if (body.size() > kMaxEntrySize) throw LottieDecodeError("archive entry too large");
    }
    if (n < 0) throw LottieDecodeError(std::string("broken archive entry: ") + archive_error_string(a.get()));
    names.push_back(name);
    // For a repeated name the later body replaces the earlier one, while `names` lists both.
    data.insert(name, body);
  }
  // The loop stops on any result but ARCHIVE_OK, so a warning from libarchive is refused here too,
  // not just an error.
  if (r != ARCHIVE_EOF)
    throw LottieDecodeError(std::string("broken archive: ") + archive_error_string(a.get()));
  const int chosen = chooseLottieEntry(names);
  if (chosen < 0) throw LottieDecodeError("archive holds no animation");

  DotLottieContent out;
  out.entry = names[chosen];
  const QByteArray& raw = data[out.entry];
  // Key order kept: rlottie reads a shape's "ty" in the order it comes.
  auto doc = nlohmann::ordered_json::parse(raw.constData(), raw.constData() + raw.size(), nullptr, false);
  // The parser was told not to throw, so malformed input arrives as a discarded value.
  if (doc.is_discarded() || !doc.is_object()) throw LottieDecodeError("animation is not JSON");
  // Images the animation names are embedded from the archive.
  bool embedded = false;
  if (auto assets = doc.find("assets"); assets != doc.end() && assets->is_array()) {
    for (auto& asset : *assets) {
      if (!asset.is_object() || !asset.contains("p") || !asset["p"].is_string()) continue;
      // An asset with "e" set to 1 already carries its image inline.
      if (asset.value("e", 0) == 1) continue;
      const QString file = QString::fromStdString(asset["p"].get<std::string>());
      const QString folder = asset.contains("u") && asset["u"].is_string()
                                 ? QString::fromStdString(asset["u"].get<std::string>())
                                 : QString();
      // With "u" as "/images/" and "p" as "a.png", "/images/a.png" is tried first, then
      // "images/a.png", then "a.png". If none is found with a known image type, the asset stays as
      // it was.
      for (const QString& candidate : {folder + file, QString("images/") + file, file}) {
        auto it = data.constFind(candidate);
        if (it == data.constEnd() || mimeFor(candidate).isEmpty()) continue;
        asset["p"] = ("data:" + mimeFor(candidate) + ";base64,").toStdString() + it->toBase64().toStdString();
        // Players put "u" in front of "p", so a folder left here would spoil the data address.
        asset["u"] = "";
        asset["e"] = 1;
        embedded = true;
        break;
      }
    }
  }
  // With nothing embedded, the original bytes are passed on without being serialised again.
  out.json = embedded ? QByteArray::fromStdString(doc.dump()) : raw;
  return out;
}

}  // namespace zorva
