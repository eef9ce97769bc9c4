/*
 * Turns a list of entry descriptions into the bytes of a zip archive, held in memory. themeTiles
 * supplies a plain theme as such a list, a test may append entries of its own, and makeZip writes
 * them in list order. Names and link targets are not checked, so archives with unsafe paths can be
 * built.
 */
#pragma once
// Zip archives made by the tests, entry by entry (names, types and modes
// exactly as given), with libarchive's writer.
#include <archive.h>
#include <archive_entry.h>

#include <QByteArray>
#include <QString>
#include <vector>

namespace zorva::test {

// The factories fill the fields by position, so their order matters. content is written only for
// files and linkTarget only for symlinks.
struct ZipEntry {
  enum class Kind { file, directory, symlink };
  QString name;
  QByteArray content;
  Kind kind = Kind::file;
  QString linkTarget;

  static ZipEntry file(QString name, QByteArray content = "tile") {
    return {std::move(name), std::move(content), Kind::file, {}};
  }
  static ZipEntry dir(QString name) { return {std::move(name), {}, Kind::directory, {}}; }
  static ZipEntry link(QString name, QString target) {
    return {std::move(name), {}, Kind::symlink, std::move(target)};
  }
};

inline QByteArray makeZip(const std::vector<ZipEntry>& entries, bool compress = true) {
  // libarchive cannot grow this buffer, so its size is estimated upwards. A UTF-16 unit needs at
  // most three bytes in UTF-8, hence the factor: one 4-byte tile with an 18-character name gives
  // 65,536 + 4 + 54 + 256 = 65,850 bytes.
  QByteArray out(static_cast<int>(64 * 1024 +
                                  [&] {
                                    qsizetype n = 0;
                                    for (const auto& e : entries)
                                      n += e.content.size() + e.name.size() * 3 + 256;
                                    return n;
                                  }()),
                 Qt::Uninitialized);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (!compress) archive_write_set_options(a, "zip:compression=store");
  archive_write_open_memory(a, out.data(), out.size(), &used);
  for (const ZipEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
    switch (e.kind) {
      case ZipEntry::Kind::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size has to be known before the header is written; libarchive accepts no more data
        // than announced here.
        archive_entry_set_size(entry, e.content.size());
        break;
      case ZipEntry::Kind::directory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case ZipEntry::Kind::symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_set_symlink_utf8(entry, e.linkTarget.toUtf8().constData());
        break;
    }
    archive_write_header(a, entry);
    if (e.kind == ZipEntry::Kind::file && !e.content.isEmpty())
      archive_write_data(a, e.content.constData(), e.content.size());
    archive_entry_free(entry);
  }
  // Closing writes the central directory at the end of the archive, so used is final only after
  // this call.
  archive_write_close(a);
  archive_write_free(a);
  out.truncate(static_cast<qsizetype>(used));
  return out;
}

// A theme folder with one tile per listed zoom level (column 0, row 0).
inline std::vector<ZipEntry> themeTiles(const QString& theme, std::vector<int> zooms = {1, 2},
                                        QByteArray tile = "tile") {
  std::vector<ZipEntry> out{ZipEntry::dir(theme + "/")};
  for (int z : zooms) out.push_back(ZipEntry::file(QStringLiteral("%1/%2/0/0.webp").arg(theme).arg(z), tile));
  return out;
}

}  // namespace zorva::test
