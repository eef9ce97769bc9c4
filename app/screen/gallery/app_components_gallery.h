#pragma once
// The application's components in the design-system gallery: one section per
// component family in its states, and triggers for toasts, dialogs, sheets
// and tooltips. The design system cannot know these views, so they come in
// through the gallery's section hook.
#include <vector>

#include "gallery/zorva_ui_gallery_page.h"
#include "platform/time/clock.h"

namespace zorva {

std::vector<ui::ZorvaUiGallerySection> appComponentsGallerySections(Clock& clock = Clock::system());
// Adds the sections to every gallery page built from now on (once).
void registerAppComponentsGallery(Clock& clock = Clock::system());

}  // namespace zorva
