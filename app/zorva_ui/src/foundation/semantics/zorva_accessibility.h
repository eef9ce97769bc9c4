#pragma once
// Accessibility nodes of the package's controls: each control carries its
// role and states as properties ("zorvaRole", "zorvaChecked", "zorvaMixed",
// "zorvaSelected", "zorvaExpanded"); this factory turns them into the
// platform's accessible role and state flags. Installed once, on first use.
namespace zorva::ui {
void installZorvaAccessibility();
}  // namespace zorva::ui
