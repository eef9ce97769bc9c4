#pragma once
// Accessibility nodes of the package's controls. Each control carries its role
// and states as properties, which this factory turns into the platform's
// accessible role, state flags, value and actions:
//   "zorvaRole"      button, checkbox, radio, switch, image, text, group, or
//                    hidden (left out of the tree)
//   "zorvaChecked", "zorvaMixed", "zorvaSelected", "zorvaExpanded"  flags
//   "zorvaValue"     the node's value text (a selector's field text, "46%")
//   "zorvaExcludeChildren"  the node stands for its whole subtree
// A control's press action runs its activation region. Installed once, on
// first use.
namespace zorva::ui {
void installZorvaAccessibility();
}  // namespace zorva::ui
