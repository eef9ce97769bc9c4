#pragma once
// The heights by which the narrow layout sizes its bottom sheet: the header's
// height measured from what it says, in the theme's real fonts, and the
// collapsed sheet (drag handle row, header, a 2 px gap) built on it.
#include <QFont>
#include <QString>
#include <QStringList>

#include "feature/connection/presentation/ui/connection_header_content.h"

class QWidget;

namespace zorva {

struct AppTextTheme;
class ProviderContainer;

// The header row: inset 16 left and 20 on the other sides, the animation
// 90 × 72, a 16 gap, the texts, a 20 gap, the trailing button. The header
// draws the lines and fonts given here, so what it shows is what was measured.
struct ConnectionHeaderGeometry {
  static constexpr double kAnimationWidth = 90, kAnimationHeight = 72;
  static constexpr double kLeftInset = 16, kInset = 20, kTextGap = 16, kButtonGap = 20;
  static constexpr double kMinButtonWidth = 88, kButtonLabelPadding = 32;

  double buttonWidth = 0;  // B
  double buttonLabelSize = 16;
  double buttonPadding = kButtonLabelPadding / 2;  // at each side of the label
  double textWidth = 0;                            // T, what the title and subtitle wrap to
  QFont titleFont, subtitleFont;
  QStringList titleLines, subtitleLines;
  double titleLineHeight = 0, subtitleLineHeight = 0;
  double titleHeight = 0, subtitleHeight = 0;
  double height = 0;
};

// The drag handle (5 high below an 8 margin) and the gap under the header.
inline constexpr double kConnectionSheetIndicatorHeight = 5 + 8;
inline constexpr double kConnectionSheetBottomExtraPadding = 2;

// The lines of a text wrapped to a width with QTextLayout, where a line may
// break; a word wider than the width is cut anywhere and `whole` (when
// given) says false. An empty text is one empty line.
QStringList wrapHeaderText(const QString& text, const QFont& font, double width, bool* whole = nullptr);

// At the designed sizes where every word fits; in less room the texts step
// down a size or two and the button slims before a word would be cut.
ConnectionHeaderGeometry measureConnectionHeader(const ConnectionHeaderContent& content,
                                                 const AppTextTheme& text, double screenWidth);

// The content is the one the desktop card shows (no fallbacks), read now.
double calculateConnectionHeaderHeight(const QWidget* context, ProviderContainer& container,
                                       double screenWidth);
double calculateConnectionSheetCollapsedHeight(const QWidget* context, ProviderContainer& container,
                                               double screenWidth);

}  // namespace zorva
