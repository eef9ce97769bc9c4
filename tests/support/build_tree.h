#pragma once

#include <QCoreApplication>
#include <QString>

namespace zorva::test {

// The build tree's programs sit beside the suites (ctest names the folder).
// Found at run time rather than compiled in, so the suites' objects do not
// depend on where the tree is and a clone elsewhere reuses the cached ones.
inline QString buildBinDir() {
  return qEnvironmentVariable("ZORVA_BIN_DIR", QCoreApplication::applicationDirPath());
}

inline QString buildProgram(const QString& name) { return buildBinDir() + '/' + name; }

// Start at log-on writes its autostart entry under the build tree, never into
// the user's own configuration. Needs the application object.
inline void useBuildTreeConfigHome() {
  qputenv("XDG_CONFIG_HOME", (buildBinDir() + QStringLiteral("/../xdg-config")).toLocal8Bit());
}

}  // namespace zorva::test
