#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "animation_setting.h"
#include "platform/os/program_output.h"

namespace zorva {

bool platformAnimationsOff() {
  AnimationSettingSources s;
  s.gnome = []() -> std::optional<std::string> {
    const QString tool = QStandardPaths::findExecutable("gsettings");
    if (tool.isEmpty()) return std::nullopt;
    // A hung settings daemon must not hold the reader up for long.
    return programOutput(tool.toStdString(), {"get", "org.gnome.desktop.interface", "enable-animations"},
                         2000, 64);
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
