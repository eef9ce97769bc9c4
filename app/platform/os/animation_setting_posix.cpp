#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "animation_setting.h"

namespace zorva {

bool platformAnimationsOff() {
  AnimationSettingSources s;
  s.gnome = []() -> std::optional<std::string> {
    const QString tool = QStandardPaths::findExecutable("gsettings");
    if (tool.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(tool, {"get", "org.gnome.desktop.interface", "enable-animations"});
    // A hung settings daemon must not hold the reader up for long.
    if (!p.waitForFinished(2000)) {
      p.kill();
      p.waitForFinished(500);
      return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return p.readAllStandardOutput().left(64).toStdString();
  };
  s.kde = []() -> std::optional<std::string> {
    QFile f(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("kdeglobals"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // The setting sits near the top; a huge file is not read whole.
    return f.read(1 << 20).toStdString();
  };
  return animationsOffFrom(s);
}

}  // namespace zorva
