#pragma once

#include <QString>

namespace zorva {

// Fixed when the application code is built.
struct BuildSettings {
  static QString environment();
  static QString channel();
  static QString buildSource();
};

}  // namespace zorva
