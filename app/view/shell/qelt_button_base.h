#pragma once
// The application's button, until its own component exists: the design
// system's button that it is built on. Every caller goes through here, so the
// swap is one line.
#include "components/button/zorva_button.h"

namespace zorva {

inline ui::ZorvaButton* makeQeltButton(ui::ZorvaButtonParams params, QWidget* parent = nullptr) {
  return new ui::ZorvaButton(std::move(params), parent);
}

}  // namespace zorva
