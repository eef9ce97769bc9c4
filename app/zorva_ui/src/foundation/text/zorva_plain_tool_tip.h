#pragma once
// Tool tips guess rich text from their text; a name or path from outside
// must show as typed, so it goes in escaped, inside markup of our own.
#include <QString>

namespace zorva::ui {

inline QString plainToolTip(const QString& text) {
  if (text.isEmpty()) return {};  // no tip at all
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace zorva::ui
