/*
 * Stores and restores the window rectangle through a PreferencesStore. Reading checks the version
 * first, then leaves the judgement of possibly absent values to
 * DesktopWindowPolicy::restoreBounds.
 */
#include "core/window/saved_window_bounds.h"

#include <variant>

namespace zorva {
namespace {

template <typename T>
std::optional<T> storedAs(const PreferencesStore& store, const QString& key) {
  const auto value = store.getValue(key);
  if (!value) return std::nullopt;
  if (const T* v = std::get_if<T>(&*value)) return *v;
  return std::nullopt;
}

}  // namespace

std::optional<WindowBounds> readSavedWindowBounds(const PreferencesStore& store) {
  // An absent version is an empty optional, which also compares unequal to the number.
  if (storedAs<qint64>(store, kWindowGeometryVersionKey) != kWindowGeometryVersion) return std::nullopt;
  return DesktopWindowPolicy::restoreBounds(
      storedAs<double>(store, kWindowLeftKey), storedAs<double>(store, kWindowTopKey),
      storedAs<double>(store, kWindowWidthKey), storedAs<double>(store, kWindowHeightKey));
}

bool saveWindowBounds(PreferencesStore& store, const WindowBounds& bounds) {
  bool ok = store.setDouble(kWindowLeftKey, bounds.left);
  // The write stands left of the && so that it runs even after an earlier one failed.
  ok = store.setDouble(kWindowTopKey, bounds.top) && ok;
  ok = store.setDouble(kWindowWidthKey, bounds.width) && ok;
  ok = store.setDouble(kWindowHeightKey, bounds.height) && ok;
  return store.setInt(kWindowGeometryVersionKey, kWindowGeometryVersion) && ok;
}

}  // namespace zorva
