#include "feature/connection/presentation/ui/connection_header_metrics.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "gen/translations.h"

namespace zorva {

QStringList wrapHeaderText(const QString& text, const QFont& font, double width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1.0, width));
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  if (lines.isEmpty()) lines << QString();
  return lines;
}

ConnectionHeaderGeometry measureConnectionHeader(const ConnectionHeaderContent& content,
                                                 const AppTextTheme& text, double screenWidth) {
  using G = ConnectionHeaderGeometry;
  G g;
  g.buttonLabelSize = text.title.effectiveSize();
  const double label = content.buttonText.isEmpty()
                           ? 0
                           : QFontMetricsF(text.title.font()).horizontalAdvance(content.buttonText);
  g.buttonWidth = std::max(G::kMinButtonWidth, label + 2 * g.buttonPadding);
  g.textWidth = screenWidth - (G::kAnimationWidth + 2 * G::kLeftInset + 2 * G::kInset) - g.buttonWidth;
  // Wrapped with QTextLayout in the styles' own fonts, as the header draws them.
  g.titleFont = text.title.font();
  g.subtitleFont = text.caption.font();
  g.titleLineHeight = text.title.lineHeight();
  g.subtitleLineHeight = text.caption.lineHeight();
  g.titleLines = wrapHeaderText(content.title, g.titleFont, g.textWidth);
  g.subtitleLines = wrapHeaderText(content.subtitle, g.subtitleFont, g.textWidth);
  g.titleHeight = g.titleLines.size() * g.titleLineHeight;
  g.subtitleHeight = g.subtitleLines.size() * g.subtitleLineHeight;
  g.height = std::max(G::kAnimationHeight, g.titleHeight + g.subtitleHeight) + 2 * G::kInset;
  return g;
}

double calculateConnectionHeaderHeight(const QWidget* context, ProviderContainer& container,
                                       double screenWidth) {
  // Read, not watched: callers rebuild on the connection state themselves.
  const auto value = container.read(connectionControllerProvider);
  const auto t = container.read(translationsProvider);
  const auto countries = container.read(countryLocalizationsProvider);
  const auto content = resolveConnectionHeaderContent(value, *t, *countries);
  return measureConnectionHeader(content, textOf(context), screenWidth).height;
}

double calculateConnectionSheetCollapsedHeight(const QWidget* context, ProviderContainer& container,
                                               double screenWidth) {
  return calculateConnectionHeaderHeight(context, container, screenWidth) + kConnectionSheetIndicatorHeight +
         kConnectionSheetBottomExtraPadding;
}

}  // namespace zorva
