#pragma once
// Screen readers and tests see every painted marker of the markers layer as
// a button child of the layer, named after its city or country, that can be
// pressed and focused.
namespace zorva {

// Installs the layer's accessibility factory once per process.
void installMarkersLayerAccessibility();

}  // namespace zorva
