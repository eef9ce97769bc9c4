#pragma once

#include <optional>
#include <vector>

namespace zorva {

// A rectangle in logical pixels: left, top, width, height.
struct WindowBounds {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const WindowBounds&) const = default;
};

// A display's visible area as left, top, right, bottom.
struct WorkArea {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Bounds arithmetic of the saved window placement; no state.
struct DesktopWindowPolicy {
  // The rectangle only when all four values are present and finite and the
  // size is positive.
  static std::optional<WindowBounds> restoreBounds(std::optional<double> left, std::optional<double> top,
                                                   std::optional<double> width, std::optional<double> height);

  // The bounds moved and shrunk into the usable work area they overlap most
  // (the earlier one on equal overlap); none when they overlap none.
  static std::optional<WindowBounds> fitBoundsToWorkAreas(const WindowBounds& bounds,
                                                          const std::vector<WorkArea>& workAreas);
};

}  // namespace zorva
