#pragma once
// Whether the desktop asks programs to switch animations off. Windows: the
// client-area animation setting being off. Linux: GNOME's "enable-animations"
// being false, else KDE's animation speed factor being 0; a desktop with
// neither setting reads as animations on. No Qt here, so the Windows file
// builds in the Windows check.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorva {

// The output of `gsettings get org.gnome.desktop.interface enable-animations`:
// true when it reads "false"; none for anything else than true or false.
std::optional<bool> gnomeAnimationsOff(std::string_view gsettingsOutput);
// A kdeglobals file: true when its [KDE] group sets AnimationDurationFactor
// to 0; none when the key is absent or not a number.
std::optional<bool> kdeAnimationsOff(std::string_view kdeglobals);

struct AnimationSettingSources {
  // The GNOME setting's output; none when the tool is missing or failed.
  std::function<std::optional<std::string>()> gnome;
  // The text of the user's kdeglobals; none when there is no such file.
  std::function<std::optional<std::string>()> kde;
};
// GNOME first, then KDE, else animations stay on.
bool animationsOffFrom(const AnimationSettingSources& sources);

// Reads the platform's setting. May start a program or read a file: call it
// off the UI thread.
bool platformAnimationsOff();

}  // namespace zorva
