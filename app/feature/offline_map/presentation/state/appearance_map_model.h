#pragma once
// One catalogue entry as the views show it.
#include <QString>
#include <cstddef>
#include <vector>

#include "platform/map/map_tile_layer.h"

namespace zorva {

struct AppearanceMapModel {
  // A MapTheme name: the key of the stored choice.
  QString name;
  // Card pictures and previews are asset references ("assets/images/...").
  QString image;
  QString imageIpad;
  QString slideImage;
  QString slideImageIpad;
  QString label;
  QString description;
  // Bottom first: the theme's tiles, then its label overlay.
  std::vector<MapTileLayer> tileLayers;

  bool operator==(const AppearanceMapModel&) const = default;
  std::size_t hash() const;
  QString toString() const;
};

}  // namespace zorva
