#pragma once
// Reading a dotLottie archive in memory: which JSON entry is the animation,
// and the animation with the archive's images embedded in it, so nothing is
// written to disk.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zorva {

class LottieDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DotLottieContent {
  QString entry;    // the chosen entry's name
  QByteArray json;  // the animation, images embedded as data addresses
};

// In archive order: the first "animations/…json"; else the first ".json"
// that is not exactly "manifest.json"; else the first ".json". -1 for none.
int chooseLottieEntry(const QStringList& names);

// Throws LottieDecodeError for a broken archive or one without an animation.
DotLottieContent readDotLottie(const QByteArray& archive);

// The archive path decision: a ".lottie" ending in any case.
bool isDotLottiePath(const QString& path);

}  // namespace zorva
