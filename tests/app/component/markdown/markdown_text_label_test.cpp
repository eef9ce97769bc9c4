// The document blocks answer the layouts' size questions from remembered
// measurements; the answers must be QLabel's own, at every width, after a
// drag through many widths and after a font change.
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "component/markdown/markdown_text_label.h"
#include "component/markdown/qelt_markdown.h"
#include "core/document/local_markdown_document_service.h"
#include "view_test_support.h"

namespace zorva {
namespace {

using viewtest::ViewTest;

// Every kind of block with text: headings, emphasis, links, code, a quote,
// lists (nested, numbered, tasks) and a table, whose cells have padding.
const char* kEveryKind = R"(# Title

Some **strong** and *emphasised* text with `code` and a [link](https://example.org), long enough to wrap
over several lines at the narrower widths of the check.

> A quote, in italics, that also goes on for a while so that it wraps.

- one
- two with a longer line that wraps when the column is narrow enough for it
  - nested
1. first
2. second
- [x] done
- [ ] open

| Head | Other head |
|------|------------|
| a cell | another, longer cell that wraps |

```
code block
```
)";

QStringList bundledDocuments() {
  QStringList out;
  for (const char* stem : {"privacy-policies", "terms-of-use", "membership-terms-and-conditions",
                           "lucky-wheel-terms-and-conditions"})
    for (const char* suffix : {"en", "zh-hans", "zh-hant"})
      out << LocalMarkdownDocumentService::loadAssetString(
          QStringLiteral("assets/markdown/%1_%2.md").arg(stem, suffix));
  return out;
}

// The label's answers against QLabel's at one width; empty when they agree.
std::string disagreement(const MarkdownTextLabel* l, int w) {
  std::string out;
  if (l->heightForWidth(w) != l->QLabel::heightForWidth(w))
    out += " height at " + std::to_string(w) + ": " + std::to_string(l->heightForWidth(w)) + " vs " +
           std::to_string(l->QLabel::heightForWidth(w));
  return out;
}

std::string hintDisagreement(const MarkdownTextLabel* l) {
  std::string out;
  if (l->sizeHint() != l->QLabel::sizeHint()) out += " size hint";
  if (l->minimumSizeHint() != l->QLabel::minimumSizeHint()) out += " minimum size hint";
  return out;
}

class MarkdownTextLabelTest : public ViewTest {};

TEST_F(MarkdownTextLabelTest, EveryBlockMeasuresAsQLabelAndIsLaidOutSo) {
  QStringList texts = bundledDocuments();
  texts.prepend(kEveryKind);
  for (int i = 0; i < texts.size(); ++i) {
    ASSERT_FALSE(texts[i].isEmpty()) << i;
    QeltMarkdownParams p;
    p.data = texts[i];
    auto* view = show(new QeltMarkdown(p), QSize(1280, 800));
    const auto labels = view->findChildren<MarkdownTextLabel*>();
    ASSERT_GT(labels.size(), 5) << i;
    bool sawPaddedCell = false;
    // Wider, narrower, and the extremes the minimum size asks for.
    for (int w : {0, 1, 57, 240, 333, 600, 1280, 4000, QWIDGETSIZE_MAX}) {
      for (const MarkdownTextLabel* l : labels) {
        const std::string d = disagreement(l, w) + hintDisagreement(l);
        ASSERT_TRUE(d.empty()) << "document " << i << " " << l->objectName().toStdString() << d;
        sawPaddedCell |= l->contentsMargins().left() > 0;
      }
    }
    if (i == 0) EXPECT_TRUE(sawPaddedCell);
    // Laid out at the widths of a drag, each block is as tall as QLabel says.
    for (int width : {1280, 900, 1100, 640, 1280}) {
      view->resize(width, 800);
      QApplication::processEvents();
      for (const MarkdownTextLabel* l : labels) {
        // A table cell is as tall as its row.
        const bool cell = qobject_cast<QGridLayout*>(l->parentWidget()->layout());
        const int own = l->QLabel::heightForWidth(l->width());
        ASSERT_TRUE(cell ? l->height() >= own : l->height() == own)
            << "document " << i << " at " << width << " " << l->objectName().toStdString() << " "
            << l->height() << " vs " << own;
      }
    }
    delete view;
  }
}

TEST_F(MarkdownTextLabelTest, AnswersStayRightThroughManyWidthsAndAFontChange) {
  auto* label = new MarkdownTextLabel(
      "<p style=\"margin:0\">A paragraph with <b>bold</b> words that wraps at every width below its own.</p>",
      host_);
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  const int first = label->heightForWidth(120);
  EXPECT_EQ(first, label->QLabel::heightForWidth(120));
  // More widths than are remembered, then the first again.
  for (int w = 100; w < 400; w += 7)
    ASSERT_EQ(label->heightForWidth(w), label->QLabel::heightForWidth(w)) << w;
  EXPECT_EQ(label->heightForWidth(120), first);
  // Another label of the same text and font answers the same.
  MarkdownTextLabel twin(label->text(), host_);
  twin.setFont(font);
  EXPECT_EQ(twin.heightForWidth(120), first);

  font.setPixelSize(22);
  label->setFont(font);
  EXPECT_GT(label->heightForWidth(120), first);
  EXPECT_EQ(label->heightForWidth(120), label->QLabel::heightForWidth(120));
  EXPECT_EQ(hintDisagreement(label), "");
  // A new text is measured anew.
  label->setText("<p>short</p>");
  EXPECT_EQ(label->heightForWidth(120), label->QLabel::heightForWidth(120));
  EXPECT_EQ(hintDisagreement(label), "");
}

}  // namespace
}  // namespace zorva
