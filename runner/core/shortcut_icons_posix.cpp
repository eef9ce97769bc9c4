// Desktop entries stand in for shell links here: this program's ".desktop"
// files in the user's desktop, applications menu and autostart folders get
// their Icon= pointed at the per-user icon copy.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include "shortcut_icons.h"

namespace zorva::runner {

namespace fs = std::filesystem;

namespace {

// A relative value counts as unset, so the result is based on the home folder instead.
QString envFolder(const char* variable, const QString& fallbackBelowHome) {
  QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
  return QDir::homePath() + "/" + fallbackBelowHome;
}

QString dataHome() { return envFolder("XDG_DATA_HOME", ".local/share"); }
QString configHome() { return envFolder("XDG_CONFIG_HOME", ".config"); }

// The desktop folder as the user's dirs file names it, else ~/Desktop.
QString desktopFolder() {
  QFile dirs(configHome() + "/user-dirs.dirs");
  if (dirs.open(QIODevice::ReadOnly | QIODevice::Text)) {
    while (!dirs.atEnd()) {
      QString line = QString::fromUtf8(dirs.readLine()).trimmed();
      if (!line.startsWith("XDG_DESKTOP_DIR=")) continue;
      // "XDG_DESKTOP_DIR=" has 16 characters. With the home folder /home/u, the value "$HOME/Desk"
      // in quotes becomes /home/u/Desk; a value that is still relative is passed over and the
      // search goes on.
      QString value = line.mid(16);
      if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
      value.replace("$HOME", QDir::homePath());
      if (QDir::isAbsolutePath(value)) return value;
    }
  }
  return QDir::homePath() + "/Desktop";
}

// The program of an Exec= line: its first word, unquoted.
QString execProgram(const QString& exec) {
  // In a quoted word a backslash takes the next character literally and spaces belong to the word,
  // so "/opt/my app/run" %u gives /opt/my app/run. A missing closing quote gives an empty result.
  // Unquoted text ends at its first space.
  QString text = exec.trimmed();
  if (text.startsWith('"')) {
    QString word;
    for (int i = 1; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        word += text[++i];
      } else if (text[i] == '"') {
        return word;
      } else {
        word += text[i];
      }
    }
    return {};
  }
  return text.section(' ', 0, 0);
}

// Compares the paths with links and ".." resolved, so an entry that starts the program through a
// symbolic link still matches. A path that cannot be resolved counts as different.
bool samePath(const QString& a, const fs::path& b) {
  std::error_code ec;
  fs::path left = fs::weakly_canonical(fs::path(a.toStdString()), ec);
  if (ec) return false;
  fs::path right = fs::weakly_canonical(b, ec);
  if (ec) return false;
  return left == right;
}

// Changes the entry only if its main group starts this program, and keeps its other lines as they
// are. Files that cannot be read, or that lack the main group, are left alone.
void repointShortcutIcon(const fs::path& shortcut, const fs::path& programPath, const fs::path& iconCopy) {
  const QString path = QString::fromStdString(shortcut.string());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  file.close();

  // Only the main group counts; actions have their own Exec= lines.
  int groupStart = -1;
  // Stays at the end of the file when no other group follows the main one.
  int groupEnd = lines.size();
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (!line.startsWith('[')) continue;
    if (groupStart >= 0) {
      groupEnd = i;
      break;
    }
    if (line == "[Desktop Entry]") groupStart = i;
  }
  if (groupStart < 0) return;

  int iconLine = -1;
  bool ours = false;
  // Runs through the whole group, since Icon= may come before or after Exec=. If a key is
  // repeated, the last one counts.
  for (int i = groupStart + 1; i < groupEnd; ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith("Exec=")) ours = samePath(execProgram(line.mid(5)), programPath);
    if (line.startsWith("Icon=")) iconLine = i;
  }
  if (!ours) return;

  const QString icon = "Icon=" + QString::fromStdString(iconCopy.string());
  if (iconLine >= 0) {
    // An entry that already names the copy is not written again.
    if (lines[iconLine] == icon) return;
    lines[iconLine] = icon;
  } else {
    // Directly below the group header, so the new key cannot land in a following group.
    lines.insert(groupStart + 1, icon);
  }
  // QSaveFile writes to a temporary file and replaces the entry on commit, so a failed write
  // leaves the old entry whole.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(lines.join('\n').toUtf8());
  out.commit();
}

}  // namespace

fs::path currentProgramPath() {
  std::error_code ec;
  // The kernel's link to the running executable. If it cannot be read the path is empty, and
  // updateShortcutIcons then does nothing.
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : path;
}

fs::path appIconCopyPath() {
  const QString base = dataHome();
  if (base.isEmpty()) return {};
  const QString folder = base + "/Zorva Labs, LLC/ZorvaVPN/icons";
  if (!QDir().mkpath(folder)) return {};
  return fs::path((folder + "/app_icon.ico").toStdString());
}

std::vector<fs::path> collectShortcutCandidates() {
  const QString name = "/ZorvaVPN.desktop";
  return {
      fs::path((desktopFolder() + name).toStdString()),
      fs::path((dataHome() + "/applications" + name).toStdString()),
      fs::path((configHome() + "/autostart" + name).toStdString()),
  };
}

void updateShortcutIcons(int iconId, const fs::path& programPath) {
  if (programPath.empty() || !programPath.has_parent_path()) return;
  const fs::path copy = appIconCopyPath();
  if (copy.empty()) return;
  const fs::path source = programPath.parent_path() / appIconFileName(iconId);
  std::error_code ec;
  // The copy comes before the entries, so none is pointed at an icon that failed to arrive. Its
  // path is the same for each icon id: a later change replaces the contents, and entries already
  // pointing there need no edit.
  fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) return;
  for (const fs::path& shortcut : collectShortcutCandidates()) {
    // With the error code overload a missing candidate is just false and the loop continues.
    if (fs::is_regular_file(shortcut, ec)) repointShortcutIcon(shortcut, programPath, copy);
  }
  // Desktop shells watch these folders themselves; nothing to notify.
}

}  // namespace zorva::runner
