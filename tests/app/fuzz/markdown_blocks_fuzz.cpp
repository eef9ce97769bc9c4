// Markdown from the backend (answers, terms) as the document view reads and
// lays it out: md4c's parse turned into blocks, then one widget per block.
#include <QApplication>

#include "component/markdown/list_item_spacing_markdown.h"
#include "component/markdown/markdown_blocks.h"
#include "fuzz_check.h"

namespace {

using namespace zorva;

void checkInlines(const MarkdownInlines& inlines) {
  for (const MarkdownSpan& s : inlines) {
    if (s.lineBreak) FUZZ_CHECK(s.text.isEmpty());
  }
  (void)plainText(inlines);
}

void checkBlocks(const std::vector<MarkdownBlock>& blocks, int depth) {
  FUZZ_CHECK(depth < 512);
  for (const MarkdownBlock& b : blocks) {
    switch (b.kind) {
      case MarkdownBlockKind::heading:
        FUZZ_CHECK(b.level >= 1 && b.level <= 6);
        checkInlines(b.inlines);
        break;
      case MarkdownBlockKind::paragraph:
        checkInlines(b.inlines);
        break;
      case MarkdownBlockKind::bulletList:
      case MarkdownBlockKind::orderedList:
        for (const MarkdownListItem& item : b.items) checkBlocks(item.blocks, depth + 1);
        break;
      case MarkdownBlockKind::quote:
        checkBlocks(b.children, depth + 1);
        break;
      case MarkdownBlockKind::codeBlock:
      case MarkdownBlockKind::rule:
        break;
      case MarkdownBlockKind::table:
        for (const auto& row : b.rows)
          for (const MarkdownInlines& cell : row) checkInlines(cell);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // One application for the whole run; the views need it. It is never
  // destroyed: at exit, Qt's own statics may already be gone.
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<MarkdownBlock> blocks = parseMarkdown(text);
  checkBlocks(blocks, 0);
  ListItemSpacingMarkdownParams params;
  params.blocks = std::move(blocks);
  params.shrinkWrap = true;
  ListItemSpacingMarkdown view(std::move(params));
  (void)view.heightForWidth(600);
  return 0;
}
