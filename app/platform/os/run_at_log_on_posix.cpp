/*
 * Keeps the start at log-on as a desktop file in the user's autostart folder: registering replaces
 * the whole file, removing deletes it, and the query looks for the expected lines in it. The Exec
 * line written and the one looked for come from the same function, so an entry for another path
 * reads as not registered.
 */
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include "run_at_log_on.h"

namespace zorva {
namespace {

QString autostartFolder() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (config.isEmpty() || QDir::isRelativePath(config)) config = QDir::homePath() + "/.config";
  return config + "/autostart";
}

// The name becomes part of a file name; a separator in it would lead to another folder.
bool validName(const std::wstring& name) {
  return !name.empty() && name.find_first_of(L"/\\") == std::wstring::npos && name != L"." && name != L"..";
}

QString desktopFilePath(const RunAtLogOnEntry& entry) {
  return autostartFolder() + "/" + QString::fromStdWString(entry.name) + ".desktop";
}

// Names and paths never carry line breaks into the key file.
QString singleLine(const std::wstring& text) {
  QString s = QString::fromStdWString(text);
  s.replace('\n', ' ').replace('\r', ' ');
  return s;
}

QString desktopEntryText(const RunAtLogOnEntry& entry) {
  return "[Desktop Entry]\nType=Application\nName=" + singleLine(entry.name) +
         "\nExec=" + QString::fromStdWString(desktopEntryExec(entry.executablePath)) +
         "\nX-GNOME-Autostart-enabled=true\n";
}

}  // namespace

bool isRunAtLogOnRegistered(const RunAtLogOnEntry& entry) {
  if (!validName(entry.name) || entry.executablePath.empty()) return false;
  QFile file(desktopFilePath(entry));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString expected = "Exec=" + QString::fromStdWString(desktopEntryExec(entry.executablePath));
  bool hidden = false;
  bool startsUs = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line == expected) startsUs = true;
    // In a desktop entry Hidden=true means the entry is to be treated as deleted, so it outweighs
    // a matching Exec line wherever it stands.
    if (line == QLatin1String("Hidden=true")) hidden = true;
  }
  return startsUs && !hidden;
}

bool registerRunAtLogOn(const RunAtLogOnEntry& entry) {
  if (!validName(entry.name) || entry.executablePath.empty()) return false;
  if (!QDir().mkpath(autostartFolder())) return false;
  // The text goes to a temporary file that replaces the old one only on commit. An earlier write
  // error makes commit return false, which is why the write itself is not checked.
  QSaveFile file(desktopFilePath(entry));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(desktopEntryText(entry).toUtf8());
  return file.commit();
}

bool unregisterRunAtLogOn(const RunAtLogOnEntry& entry) {
  if (!validName(entry.name)) return false;
  const QString path = desktopFilePath(entry);
  // A file that is already absent counts as success, so removing twice is fine.
  return !QFile::exists(path) || QFile::remove(path);
}

}  // namespace zorva
