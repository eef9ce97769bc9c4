// The narrow home page's connection header at phone widths: each text wraps
// only where a line may break, no word is cut and no line holds punctuation
// alone, the texts keep clear of the button, and the sheet is exactly as
// tall as the header's measure says. Pictures go to build/test/png/home/.
#include <QTextBoundaryFinder>

#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/connection_header_metrics.h"
#include "feature/connection/presentation/ui/draggable_bottom_sheet.h"
#include "feature/connection/presentation/ui/draggable_connection_header.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "home_world.h"
#include "layout_checks.h"

namespace zorva {
namespace {

// A connection controller that shows whatever value the test sets.
class PinnedConnection : public ConnectionController {
 public:
  QCoro::Task<ConnectionState> build() override {
    co_return ConnectionState::initial(test::tokyo(12), false, CoreStatus::disconnected);
  }
  void show(AsyncValue<ConnectionState> value) { setState(std::move(value)); }
};

// What is wrong with `lines` as the wrapping of `text` into `width` in
// `font`: a line wider than the column, a line that starts inside a word, or
// a line of nothing but punctuation.
std::string wrapFault(const QString& text, const QStringList& lines, const QFont& font, double width) {
  const QFontMetricsF m(font);
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
  int from = 0;
  for (const QString& line : lines) {
    if (line.isEmpty()) continue;
    const int at = text.indexOf(line, from);
    if (at < 0) return "the line \"" + line.toStdString() + "\" is not the text's own";
    breaks.setPosition(at);
    if (at > 0 && !breaks.isAtBoundary()) return "\"" + line.toStdString() + "\" starts inside a word";
    if (m.horizontalAdvance(line) > width)
      return "\"" + line.toStdString() + "\" is " + std::to_string(m.horizontalAdvance(line)) +
             " px wide, the column " + std::to_string(width);
    if (std::none_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); }))
      return "\"" + line.toStdString() + "\" holds only punctuation";
    from = at + line.size();
  }
  return {};
}

TEST(HomeConnectionHeaderFitTest, EveryWordWholeBesideTheButtonAtPhoneWidths) {
  NodeModel far = test::tokyo(12);
  far.countryCode = "CD";  // the longest words among the country names
  far.tags = {NodeTag::netflix, NodeTag::youtube, NodeTag::chatGpt, NodeTag::amazonPrimeVideo,
              NodeTag::myTvSuper};
  using V = AsyncValue<ConnectionState>;
  const struct {
    const char* tag;
    V value;
  } states[] = {
      {"disconnected", V::data(ConnectionState::initial(test::tokyo(12), false, CoreStatus::disconnected))},
      {"connecting", V::data(ConnectionState::initial(test::tokyo(12), false, CoreStatus::connecting))},
      {"connected", V::data(ConnectionState::initial(far, false, CoreStatus::connected))},
      {"failed", V::error(std::make_exception_ptr(std::runtime_error("offline")))},
  };
  const struct {
    AppLocale locale;
    const char* tag;
  } locales[] = {{AppLocale::en, "en"},
                 {AppLocale::ru, "ru"},
                 {AppLocale::zhHans, "zh_hans"},
                 {AppLocale::zhHant, "zh_hant"}};
  HomeWorld w(
      true, AppLocale::en, {},
      {connectionControllerProvider.overrideWith([] { return std::make_shared<PinnedConnection>(); })});
  auto pinned = std::dynamic_pointer_cast<PinnedConnection>(
      w.world.container->read(connectionControllerProvider.notifier()));
  ASSERT_NE(pinned, nullptr);
  for (const auto& l : locales) {
    w.setLocale(l.locale);
    for (const auto& s : states) {
      pinned->show(s.value);
      for (int width : {360, 375, 390, 420}) {
        const QString shot = QStringLiteral("home_header_%1_%2x812_%3").arg(s.tag).arg(width).arg(l.tag);
        SCOPED_TRACE(shot.toStdString());
        w.window.resize(width, 812);
        w.page->resize(width, 812);
        test::settle();
        ASSERT_FALSE(w.page->isDesktopLayout());
        DraggableConnectionHeader* header = w.page->sheet()->header();
        auto* button = header->findChild<QeltButton*>("connection_action");
        ASSERT_NE(button, nullptr);
        w.window.grab().save(test::pngPath("home", shot));
        const ConnectionHeaderGeometry& g = header->geometry();
        const ConnectionHeaderContent& content = header->content();
        ASSERT_FALSE(content.title.isEmpty());
        EXPECT_EQ(wrapFault(content.title, g.titleLines, g.titleFont, g.textWidth), "") << "title";
        EXPECT_EQ(wrapFault(content.subtitle, g.subtitleLines, g.subtitleFont, g.textWidth), "")
            << "subtitle";

        // The text column ends before the button, and the button's label has room inside it.
        using G = ConnectionHeaderGeometry;
        const double left = G::kLeftInset + G::kAnimationWidth + G::kTextGap;
        EXPECT_LE(left + g.textWidth, button->geometry().left() - G::kButtonGap + 1)
            << "texts clear of the button";
        EXPECT_EQ(button->geometry().right() + 1, width - int(G::kInset));
        if (!content.buttonText.isEmpty()) {
          const double label =
              QFontMetricsF(button->metrics().textStyle.font()).horizontalAdvance(button->qeltParams().text);
          EXPECT_LE(label + 2 * 6, button->width()) << "the label inside its button";
        }

        // One rule for what is drawn and for the sheet that holds it.
        const ConnectionHeaderGeometry measured = measureConnectionHeader(content, textOf(header), width);
        EXPECT_EQ(g.titleLines, measured.titleLines);
        EXPECT_EQ(g.subtitleLines, measured.subtitleLines);
        const double collapsed = calculateConnectionSheetCollapsedHeight(header, *w.world.container, width);
        EXPECT_NEAR(collapsed, measured.height + 15, 1e-9);
        EXPECT_NEAR(w.page->sheet()->collapsedHeight(), collapsed, 1e-9);
        EXPECT_EQ(header->height(), int(std::round(collapsed)) - 15) << "the header gets the height measured";
        EXPECT_GE(header->height(), g.titleHeight + g.subtitleHeight + 2 * G::kInset);
      }
    }
  }
}

TEST(HomeConnectionHeaderFitTest, AWordNoSizeHoldsIsCutRatherThanRunUnderTheButton) {
  HomeWorld w;
  const AppTextTheme& text = textOf(&w.window);
  const ConnectionHeaderContent content{"Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch", "Wales",
                                        "Disconnect", "", ConnectionHeaderAction::disconnect};
  const ConnectionHeaderGeometry g = measureConnectionHeader(content, text, 360);
  EXPECT_LT(QFontInfo(g.titleFont).pixelSize(), QFontInfo(text.title.font()).pixelSize())
      << "the smallest sizes";
  EXPECT_LT(g.buttonPadding, ConnectionHeaderGeometry::kButtonLabelPadding / 2) << "and the slimmest button";
  ASSERT_GT(g.titleLines.size(), 1);
  for (const QString& line : g.titleLines)
    EXPECT_LE(QFontMetricsF(g.titleFont).horizontalAdvance(line), g.textWidth) << line.toStdString();
  EXPECT_EQ(g.titleLines.join(""), content.title);
  EXPECT_NEAR(g.height, std::max(72.0, g.titleHeight + g.subtitleHeight) + 40, 1e-9);
}

}  // namespace
}  // namespace zorva
