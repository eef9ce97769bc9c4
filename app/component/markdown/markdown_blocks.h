#pragma once
// The block model of a markdown text, built from md4c's parse: what the
// document views lay out as widgets of their own (QTextDocument draws
// neither a left-only quote border nor rounded code boxes).
#include <QString>
#include <optional>
#include <vector>

namespace zorva {

struct MarkdownSpan {
  QString text;
  bool strong = false;
  bool emphasis = false;
  bool strikethrough = false;
  bool code = false;
  bool lineBreak = false;  // a hard break; `text` is empty
  QString href;            // set inside a link
  bool operator==(const MarkdownSpan&) const = default;
};
using MarkdownInlines = std::vector<MarkdownSpan>;

enum class MarkdownBlockKind { heading, paragraph, bulletList, orderedList, quote, codeBlock, rule, table };

struct MarkdownListItem;

struct MarkdownBlock {
  MarkdownBlockKind kind = MarkdownBlockKind::paragraph;
  int level = 0;              // headings: 1 to 6
  MarkdownInlines inlines;    // headings and paragraphs
  std::vector<MarkdownBlock> children;  // block quotes
  std::vector<MarkdownListItem> items;  // lists
  int start = 1;              // numbered lists
  QString code;               // code blocks, without the last line break
  // Tables: the head row first when there is one.
  std::vector<std::vector<MarkdownInlines>> rows;
  bool hasHead = false;
};

struct MarkdownListItem {
  std::optional<bool> task;  // checked or not, for task lists
  std::vector<MarkdownBlock> blocks;
};

// Headings, paragraphs, emphasis, strong, strike-through, links, inline
// code, code blocks, quotes, rules, tables and bulleted, numbered and task
// lists. A single line break inside a paragraph reads as a space; raw HTML
// is dropped.
std::vector<MarkdownBlock> parseMarkdown(const QString& text);

// The text of inline runs without their marks.
QString plainText(const MarkdownInlines& inlines);

}  // namespace zorva
