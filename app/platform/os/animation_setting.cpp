/*
 * Decides from the text of two desktop settings whether animations are off. Each parser answers
 * yes, no or nothing, and animationsOffFrom takes the first answer it gets, so the KDE source is
 * not called once GNOME has given one.
 */
#include "animation_setting.h"

#include <cctype>
#include <cstdlib>

namespace zorva {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<bool> gnomeAnimationsOff(std::string_view out) {
  const auto v = trimmed(out);
  if (v == "false") return true;
  if (v == "true") return false;
  return std::nullopt;
}

std::optional<bool> kdeAnimationsOff(std::string_view text) {
  bool inKde = false;
  std::optional<bool> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto line = trimmed(text.substr(0, end));
    // On a last line without a newline, end + 1 would wrap to 0 and the loop would never finish.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inKde = line == "[KDE]";
      continue;
    }
    const auto eq = line.find('=');
    if (!inKde || eq == std::string_view::npos || trimmed(line.substr(0, eq)) != "AnimationDurationFactor")
      continue;
    // strtod needs a terminated string, which a view into the text does not give.
    const std::string value(trimmed(line.substr(eq + 1)));
    if (value.empty()) return std::nullopt;
    char* rest = nullptr;
    const double factor = std::strtod(value.c_str(), &rest);
    if (rest == value.c_str() || *rest != '\0') return std::nullopt;
    // A later line with the key replaces an earlier one: 0 and then 1 gives false.
    found = factor == 0.0;
  }
  return found;
}

bool animationsOffFrom(const AnimationSettingSources& sources) {
  if (sources.gnome)
    if (const auto out = sources.gnome())
      if (const auto off = gnomeAnimationsOff(*out)) return *off;
  if (sources.kde)
    if (const auto text = sources.kde())
      if (const auto off = kdeAnimationsOff(*text)) return *off;
  return false;
}

}  // namespace zorva
