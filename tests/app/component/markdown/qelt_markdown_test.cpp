/*
 * Renders Markdown into real widgets and measures the result: list rows are expected 4 pixels
 * apart, or 20 inside a quote, and other blocks 20. Widgets are found by object name and ordered
 * by their position, so the measurements hold only after the layout has run, which the fixture's
 * render sees to. The parser and the style sheet are checked on their return values alone. Links
 * are followed with a fake launcher that records what it was asked and what it opened, first
 * through the static entry point and then from a rendered label.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "component/markdown/list_item_spacing_markdown.h"
#include "component/markdown/markdown_blocks.h"
#include "component/markdown/qelt_markdown.h"
#include "platform/os/url_launcher.h"
#include "view_test_support.h"

namespace zorva {
namespace {

using viewtest::ViewTest;

// Looks at direct children only, so the rows of a nested list are not counted with those of the
// outer one. The sort by y puts them in screen order, whatever order they were created in.
std::vector<QWidget*> directChildren(QWidget* w, const char* name) {
  std::vector<QWidget*> out;
  for (QWidget* c : w->findChildren<QWidget*>(name, Qt::FindDirectChildrenOnly)) out.push_back(c);
  std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  return out;
}

// The vertical gaps between a list's rows, as laid out.
std::vector<int> rowGaps(QWidget* list) {
  std::vector<int> gaps;
  auto rows = directChildren(list, "markdown_list_item");
  // QRect::bottom() is the last pixel row inside the rectangle, hence the extra 1: a row at 0 of
  // height 24 has its bottom at 23, and a next row at 28 gives 28 - 23 - 1 = 4. Starting at index
  // 1 leaves the result empty for a list of one row.
  for (std::size_t i = 1; i < rows.size(); ++i) gaps.push_back(rows[i]->y() - rows[i - 1]->geometry().bottom() - 1);
  return gaps;
}

// Lists in document order (outer before inner).
std::vector<QWidget*> lists(QWidget* root) {
  auto all = root->findChildren<QWidget*>("markdown_list");
  std::vector<QWidget*> out(all.begin(), all.end());
  // Each y is relative to the widget's own parent, so both are mapped to the root before
  // comparing. The sort is stable so that a nested list starting at the same height as its outer
  // list stays behind it.
  std::stable_sort(out.begin(), out.end(), [root](QWidget* a, QWidget* b) {
    return a->mapTo(root, QPoint()).y() < b->mapTo(root, QPoint()).y();
  });
  return out;
}

class QeltMarkdownTest : public ViewTest {
 protected:
  // Lays the text out 600 wide and returns a view ready to be measured. With shrinkWrap the view
  // gets exactly the height it asks for at that width, otherwise a fixed 600. The tests delete the
  // view themselves before they render another into the same host.
  QeltMarkdown* render(const QString& md, bool shrinkWrap = true) {
    QeltMarkdownParams p;
    p.data = md;
    p.shrinkWrap = shrinkWrap;
    p.padding = ui::ZorvaInsets{};
    auto* view = new QeltMarkdown(p, host_);
    show(view, QSize(600, shrinkWrap ? view->heightForWidth(600) : 600));
    // Runs the pending layout now; positions read before that would not yet be the final ones.
    view->layout()->activate();
    QApplication::processEvents();
    return view;
  }
};

TEST_F(QeltMarkdownTest, ListItemsSitFourApartAndOtherBlocksTwenty) {
  struct Case {
    const char* name;
    const char* md;
    std::vector<std::vector<int>> gaps;  // per list, in document order
  };
  // A list of n rows has n - 1 gaps, so three bullets give {4, 4} and a single item an empty
  // vector. A nested list has an entry of its own after the outer one: "first" and "next" give
  // {4}, then x, y and z give {4, 4}.
  const Case cases[] = {
      {"bullets", "- a\n- b\n- c\n\nAfter", {{4, 4}}},
      {"two-digit numbers", "9. a\n10. b\n11. c", {{4, 4}}},
      {"tasks", "- [ ] a\n- [x] b", {{4}}},
      {"one item", "- only\n\nAfter", {{}}},
      {"two paragraphs and a nested list",
       "- first\n\n  second\n\n  - x\n  - y\n  - z\n- next",
       {{4}, {4, 4}}},
      {"inside a quote", "> - a\n> - b\n> - c", {{20, 20}}},
      {"nested inside a quote", "> - a\n>   - x\n>   - y\n> - b", {{20}, {20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QeltMarkdown* view = render(c.md);
    auto found = lists(view);
    // Must stop the test on a mismatch, as the loop below indexes the expected gaps by the lists
    // found.
    ASSERT_EQ(found.size(), c.gaps.size());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(rowGaps(found[i]), c.gaps[i]) << "list " << i;
    delete view;
  }
}

TEST_F(QeltMarkdownTest, BlocksAroundAListAndParagraphsInAnItemKeepTheBlockSpacing) {
  QeltMarkdown* view = render("Before\n\n- a\n- b\n\nAfter");
  QWidget* column = view->document()->column();
  // The empty name filters nothing, so every direct child counts, and the size of 3 also shows
  // that no extra spacer widget sits between the blocks.
  auto blocks = column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<QWidget*> shown(blocks.begin(), blocks.end());
  std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1]->objectName(), "markdown_list");
  EXPECT_EQ(shown[1]->y() - shown[0]->geometry().bottom() - 1, 20);
  EXPECT_EQ(shown[2]->y() - shown[1]->geometry().bottom() - 1, 20);
  delete view;

  view = render("- first\n\n  second\n- next");
  QWidget* item = directChildren(lists(view)[0], "markdown_list_item")[0];
  auto paragraphs = item->findChildren<QWidget*>("markdown_p");
  ASSERT_EQ(paragraphs.size(), 2);
  // Here the end of the first paragraph is y plus height, already one past its last pixel, so no
  // further 1 is subtracted. Both positions are mapped to the item, as the paragraphs may sit
  // deeper than its direct children.
  const int gap = paragraphs[1]->mapTo(item, QPoint()).y() -
                  (paragraphs[0]->mapTo(item, QPoint()).y() + paragraphs[0]->height());
  EXPECT_EQ(gap, 20);
  delete view;
}

TEST_F(QeltMarkdownTest, ParsesEveryBlockTheDocumentsUse) {
  // The checks below go by index: heading, paragraph, quote, code, rule, table, numbered list. A
  // block added to this text shifts the ones after it.
  const auto blocks = parseMarkdown(
      "# Title\n\nSome *em* **strong** ~~gone~~ `code` [link](https://a.example).\nnext line\n\n"
      "> quote\n\n```\nline 1\nline 2\n```\n\n---\n\n| A | B |\n|---|---|\n| 1 | 2 |\n\n3. three\n4. four\n");
  ASSERT_EQ(blocks.size(), 7u);
  EXPECT_EQ(blocks[0].kind, MarkdownBlockKind::heading);
  EXPECT_EQ(blocks[0].level, 1);
  const auto& p = blocks[1];
  EXPECT_EQ(plainText(p.inlines), "Some em strong gone code link. next line");  // soft break as a space
  // Finds a span by its exact text and falls back to a default one when none matches.
  auto span = [&](const QString& text) {
    for (const auto& s : p.inlines)
      if (s.text == text) return s;
    return MarkdownSpan{};
  };
  EXPECT_TRUE(span("em").emphasis);
  EXPECT_TRUE(span("strong").strong);
  EXPECT_TRUE(span("gone").strikethrough);
  EXPECT_TRUE(span("code").code);
  EXPECT_EQ(span("link").href, "https://a.example");
  EXPECT_EQ(blocks[2].kind, MarkdownBlockKind::quote);
  EXPECT_EQ(blocks[3].code, "line 1\nline 2");
  EXPECT_EQ(blocks[4].kind, MarkdownBlockKind::rule);
  EXPECT_TRUE(blocks[5].hasHead);
  // The head counts as a row, the dashed line under it does not.
  EXPECT_EQ(blocks[5].rows.size(), 2u);
  EXPECT_EQ(blocks[6].start, 3);
  EXPECT_EQ(blocks[6].items.size(), 2u);
}

TEST_F(QeltMarkdownTest, StyleSheetTakesTheAppTokens) {
  const MarkdownStyleSheet s = MarkdownStyleConfig::getStyleSheet(host_);
  EXPECT_EQ(s.h1.effectiveSize(), 28);
  EXPECT_EQ(s.h2.effectiveSize(), 16);
  EXPECT_EQ(s.h2.fontWeight, 500);
  EXPECT_DOUBLE_EQ(*s.h2.height, 1.25);
  EXPECT_EQ(s.h3.effectiveSize(), 14);
  EXPECT_EQ(s.blockSpacing, 20);
  EXPECT_DOUBLE_EQ(*s.p.height, 1.5);
  // Colours are compared as alpha, red, green, blue: 0xFF44414C is opaque with red 44, green 41
  // and blue 4C.
  EXPECT_EQ(s.p.color->rgba(), 0xFF44414Cu);
  EXPECT_EQ(s.code.color->rgba(), 0xFF5131E8u);
  EXPECT_EQ(s.codeBlock.radius, 8);
  EXPECT_TRUE(s.blockquoteBox.leftBorderOnly);
  EXPECT_EQ(s.blockquoteBox.borderWidth, 4);
  EXPECT_EQ(s.del.color->rgba(), 0xFFA8A7B0u);
}

// Keeps questions and launches in separate lists, so a target that was never asked about can be
// told from one that was asked about and refused.
class FakeUrlLauncher : public UrlLauncher {
 public:
  bool can = true;
  QList<QUrl> asked, launched;
  QCoro::Task<bool> canLaunch(QUrl url) override {
    asked << url;
    co_return can;
  }
  QCoro::Task<bool> launch(QUrl url) override {
    launched << url;
    co_return true;
  }
};

TEST_F(QeltMarkdownTest, LinksOpenOnlyWhatTheLauncherCanOpen) {
  struct Case {
    const char* target;
    bool can;
    bool asked;
    bool launched;
  };
  // The last two targets have can set to true, so it is not the launcher's answer that stops them:
  // they must be turned away before it is asked.
  const Case cases[] = {
      {"https://zorvavpn.example/help", true, true, true},
      {"mailto:privacy@zorvavpn.example", true, true, true},
      {"https://zorvavpn.example/help", false, true, false},
      {"http://[not a host", true, false, false},
      {"no scheme at all", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto launcher = std::make_shared<FakeUrlLauncher>();
    launcher->can = c.can;
    QeltMarkdown::launchUrl(c.target, launcher);
    QApplication::processEvents();
    EXPECT_EQ(!launcher->asked.isEmpty(), c.asked);
    EXPECT_EQ(!launcher->launched.isEmpty(), c.launched);
  }
  // A tap on a rendered link goes the same way.
  auto launcher = std::make_shared<FakeUrlLauncher>();
  QeltMarkdownParams p;
  p.data = "See [help](https://zorvavpn.example/help).";
  p.shrinkWrap = true;
  p.launcher = launcher;
  auto* view = show(new QeltMarkdown(p, host_), QSize(600, 100));
  auto* label = view->findChild<QLabel*>("markdown_p");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
  // Emits the label's signal directly, which spares finding the link's pixels. Comparing the whole
  // list also shows that one tap launches once.
  emit label->linkActivated("https://zorvavpn.example/help");
  QApplication::processEvents();
  EXPECT_EQ(launcher->launched, (QList<QUrl>{QUrl("https://zorvavpn.example/help")}));
}

}  // namespace
}  // namespace zorva
