#pragma once
// The typed references to the application's asset files. The generated
// header gen/assets.gen.h holds one constant per shipped file; a path that is
// not shipped has no constant, so naming it does not compile.
#include <QString>

namespace zorva {

struct SvgGenImage {
  const char* path;
  QString resource() const { return QStringLiteral(":/") + QString::fromLatin1(path); }
};

struct AssetGenImage {
  const char* path;
  QString resource() const { return QStringLiteral(":/") + QString::fromLatin1(path); }
};

struct LottieGenAsset {
  const char* path;
  QString resource() const { return QStringLiteral(":/") + QString::fromLatin1(path); }
};

struct TextGenAsset {
  const char* path;
  QString resource() const { return QStringLiteral(":/") + QString::fromLatin1(path); }
};

// Registers the bundle's resources; safe to call more than once.
void ensureAppAssets();

}  // namespace zorva
