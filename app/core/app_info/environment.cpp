/*
 * Parses the environment's name and declares the provider that start-up must override. Empty text
 * also parses as dev.
 */
#include "core/app_info/environment.h"

#include <stdexcept>

namespace zorva {

Environment environmentFromString(const QString& text) {
  const QString lower = text.toLower();
  if (lower == "prod") return Environment::prod;
  if (lower == "prodmock") return Environment::prodMock;
  return Environment::dev;
}

const Provider<Environment> environmentProvider("environmentProvider", [](Ref) -> Environment {
  // Throwing makes a missing override show up as an error instead of a silently chosen
  // environment.
  throw std::logic_error("override environmentProvider");
});

}  // namespace zorva
