#pragma once

// The window placement kept across runs: four doubles and a format version
// in the preferences store.

#include <QString>
#include <optional>

#include "core/preferences/preferences_store.h"
#include "platform/os/desktop_window_policy.h"

namespace zorva {

inline const QString kWindowLeftKey = QStringLiteral("desktop_window_left");
inline const QString kWindowTopKey = QStringLiteral("desktop_window_top");
inline const QString kWindowWidthKey = QStringLiteral("desktop_window_width");
inline const QString kWindowHeightKey = QStringLiteral("desktop_window_height");
inline const QString kWindowGeometryVersionKey = QStringLiteral("desktop_window_geometry_version");
inline constexpr qint64 kWindowGeometryVersion = 3;

// None unless the version is the integer 3 and the four values are doubles
// that make a usable rectangle; a value of another kind counts as absent.
std::optional<WindowBounds> readSavedWindowBounds(const PreferencesStore& store);

// Writes the four doubles and the version; false when a write failed.
bool saveWindowBounds(PreferencesStore& store, const WindowBounds& bounds);

}  // namespace zorva
