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

namespace {
QStringList layOutLines(const QString& text, const QFont& font, double width, QTextOption::WrapMode mode,
                        bool* overflows) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(mode);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (line.naturalTextWidth() > width) *overflows = true;
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  if (lines.isEmpty()) lines << QString();
  return lines;
}

// From the designed sizes to the tightest: how far the title, the subtitle
// and the button's label go below their styles' sizes, and the button's
// padding at each side of its label. The first at which every word of both
// texts fits the column is taken, so a word is never cut while a smaller
// size or a slimmer button can still hold it.
struct HeaderStep {
  double title, subtitle, label, padding;
};
constexpr HeaderStep kHeaderSteps[] = {{0, 0, 0, ConnectionHeaderGeometry::kButtonLabelPadding / 2},
                                       {0, 0, 0, 10},
                                       {1, 0, 1, 8},
                                       {2, 0, 2, 8},
                                       {3, 1, 2, 8},
                                       {4, 1, 3, 8}};

AppTextStyle smaller(AppTextStyle style, double by) {
  style.fontSize = style.effectiveSize() - by;
  return style;
}

// The row at one step; `whole` says whether every line holds whole words.
ConnectionHeaderGeometry measureAt(const ConnectionHeaderContent& content, const AppTextTheme& text,
                                   double screenWidth, const HeaderStep& step, bool* whole) {
  using G = ConnectionHeaderGeometry;
  G g;
  const AppTextStyle labelStyle = smaller(text.title, step.label);
  g.buttonLabelSize = labelStyle.effectiveSize();
  g.buttonPadding = step.padding;
  const double label = content.buttonText.isEmpty()
                           ? 0
                           : QFontMetricsF(labelStyle.font()).horizontalAdvance(content.buttonText);
  g.buttonWidth = std::max(G::kMinButtonWidth, label + 2 * g.buttonPadding);
  g.textWidth = screenWidth - (G::kAnimationWidth + 2 * G::kLeftInset + 2 * G::kInset) - g.buttonWidth;
  // Wrapped with QTextLayout in the styles' fonts, as the header draws them;
  // the lines keep the styles' own pitch at the smaller sizes.
  g.titleFont = smaller(text.title, step.title).font();
  g.subtitleFont = smaller(text.caption, step.subtitle).font();
  g.titleLineHeight = text.title.lineHeight();
  g.subtitleLineHeight = text.caption.lineHeight();
  bool titleWhole = true, subtitleWhole = true;
  g.titleLines = wrapHeaderText(content.title, g.titleFont, g.textWidth, &titleWhole);
  g.subtitleLines = wrapHeaderText(content.subtitle, g.subtitleFont, g.textWidth, &subtitleWhole);
  *whole = titleWhole && subtitleWhole;
  g.titleHeight = g.titleLines.size() * g.titleLineHeight;
  g.subtitleHeight = g.subtitleLines.size() * g.subtitleLineHeight;
  g.height = std::max(G::kAnimationHeight, g.titleHeight + g.subtitleHeight) + 2 * G::kInset;
  return g;
}
}  // namespace

QStringList wrapHeaderText(const QString& text, const QFont& font, double width, bool* whole) {
  width = std::max(1.0, width);
  bool overflows = false;
  QStringList lines = layOutLines(text, font, width, QTextOption::WordWrap, &overflows);
  if (whole) *whole = !overflows;
  // A word wider than the column would run under the button: cut it instead.
  if (overflows)
    lines = layOutLines(text, font, width, QTextOption::WrapAtWordBoundaryOrAnywhere, &overflows);
  return lines;
}

ConnectionHeaderGeometry measureConnectionHeader(const ConnectionHeaderContent& content,
                                                 const AppTextTheme& text, double screenWidth) {
  ConnectionHeaderGeometry g;
  for (const HeaderStep& step : kHeaderSteps) {
    bool whole = false;
    g = measureAt(content, text, screenWidth, step, &whole);
    if (whole) break;
  }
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
