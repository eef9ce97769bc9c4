/*
 * Gives a catalogue entry a hash over its seven strings and its layers, and a readable text form.
 */
#include "feature/offline_map/presentation/state/appearance_map_model.h"

#include <QHash>
#include <QStringList>

namespace zorva {

std::size_t AppearanceMapModel::hash() const {
  std::size_t h = 17;
  // Multiplying by 31 at each step makes the order count: the same text in image or in imageIpad
  // contributes differently.
  for (const QString* f : {&name, &image, &imageIpad, &slideImage, &slideImageIpad, &label, &description})
    h = h * 31 + qHash(*f);
  for (const MapTileLayer& l : tileLayers) h = h * 31 + qHash(l.urlTemplate) + ::qHash(l.opacity);
  return h;
}

QString AppearanceMapModel::toString() const {
  QStringList layers;
  // Only the URL template is printed; opacity goes into the hash but not into this text.
  for (const MapTileLayer& l : tileLayers) layers << "MapTileLayer(urlTemplate: " + l.urlTemplate + ")";
  return "AppearanceMapModel(name: " + name + ", image: " + image + ", imageIpad: " + imageIpad +
         ", slideImage: " + slideImage + ", slideImageIpad: " + slideImageIpad + ", label: " + label +
         ", description: " + description + ", tileLayers: [" + layers.join(", ") + "])";
}

}  // namespace zorva
