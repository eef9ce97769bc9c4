#include "foundation/theme/zorva_fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>

static void initZorvaResources() {
  Q_INIT_RESOURCE(zorva_ui);
  Q_INIT_RESOURCE(zorva_fonts);
}

namespace zorva::ui {

void ensureZorvaResources() {
  static bool done = [] {
    initZorvaResources();
    return true;
  }();
  (void)done;
}

void ensureZorvaFonts() {
  static bool done = [] {
    ensureZorvaResources();
    QDirIterator it(":/zorva_ui/fonts", {"*.ttf", "*.otf", "*.ttc"}, QDir::Files);
    while (it.hasNext()) {
      const QString path = it.next();
      // An uncompressed font is handed over in place, from the program's own
      // read-only data, rather than read into a copy on the heap.
      const QResource resource(path);
      if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()));
      } else {
        QFontDatabase::addApplicationFont(path);
      }
    }
    return true;
  }();
  (void)done;
}

const QStringList& zorvaFontFamilies() {
  // The bundled Manrope carries its own foundry, so that an installed copy of
  // the family never stands in for it.
  static const QStringList families{"Manrope [ZRVA]", "Manrope", "Noto Sans CJK SC", "Noto Sans CJK TC"};
  return families;
}

}  // namespace zorva::ui
