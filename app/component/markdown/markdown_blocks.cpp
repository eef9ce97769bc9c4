/*
 * Runs md4c over the text and builds the block tree from its callbacks. enter and leave keep a
 * stack of open blocks, which decides where the next block is appended; span tracks the open marks
 * and links; text writes into the current code block or inline run, stamped with those marks.
 * parseMarkdown connects the callbacks and returns the root list, and plainText flattens a run to
 * bare text.
 */
#include "component/markdown/markdown_blocks.h"

#include <md4c.h>

#include <QByteArray>

namespace zorva {
namespace {

// One open block. Its pointers lead into growing vectors and stay valid because a vector gains a
// further element only after the block open in its last one has been left.
struct ParseFrame {
  MD_BLOCKTYPE type;
  std::vector<MarkdownBlock>* container = nullptr;  // where child blocks go
  MarkdownBlock* block = nullptr;                    // lists and tables
};

struct MarkdownParser {
  std::vector<MarkdownBlock> root;
  std::vector<ParseFrame> frames;
  MarkdownInlines* inlines = nullptr;  // where text goes now
  QString* code = nullptr;
  // Depths rather than flags, so that leaving an inner mark does not end an outer one of the same
  // kind.
  int strong = 0, emphasis = 0, strike = 0, codeSpan = 0;
  std::vector<QString> links;

  std::vector<MarkdownBlock>& container() { return *frames.back().container; }

  MarkdownBlock& append(MarkdownBlockKind kind) {
    auto& c = container();
    c.push_back(MarkdownBlock{});
    c.back().kind = kind;
    return c.back();
  }

  // Searches from the inside out, since a row or cell has a head or body section and perhaps a row
  // between itself and its table.
  ParseFrame* innermost(MD_BLOCKTYPE type) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
      if (it->type == type) return &*it;
    return nullptr;
  }

  void enter(MD_BLOCKTYPE type, void* detail) {
    // Cleared on entering and leaving alike, so text cannot run on in an earlier block and no
    // pointer outlives a vector's growth.
    inlines = nullptr;
    code = nullptr;
    // A block inherits the enclosing container unless its case sets another, as quotes and list
    // items do.
    ParseFrame frame{type, frames.empty() ? &root : frames.back().container, nullptr};
    switch (type) {
      case MD_BLOCK_DOC:
        break;
      case MD_BLOCK_QUOTE: {
        MarkdownBlock& b = append(MarkdownBlockKind::quote);
        frame.container = &b.children;
        break;
      }
      case MD_BLOCK_UL:
        frame.block = &append(MarkdownBlockKind::bulletList);
        break;
      case MD_BLOCK_OL: {
        MarkdownBlock& b = append(MarkdownBlockKind::orderedList);
        b.start = static_cast<int>(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start);
        frame.block = &b;
        break;
      }
      case MD_BLOCK_LI: {
        ParseFrame* list = &frames.back();
        auto* d = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
        list->block->items.push_back(MarkdownListItem{});
        MarkdownListItem& item = list->block->items.back();
        // Stays unset for an ordinary item; "[ ]" gives false and "[x]" true.
        if (d->is_task) item.task = d->task_mark != ' ';
        frame.container = &item.blocks;
        break;
      }
      case MD_BLOCK_H: {
        MarkdownBlock& b = append(MarkdownBlockKind::heading);
        b.level = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        inlines = &b.inlines;
        break;
      }
      case MD_BLOCK_P:
        inlines = &append(MarkdownBlockKind::paragraph).inlines;
        break;
      case MD_BLOCK_CODE:
        code = &append(MarkdownBlockKind::codeBlock).code;
        break;
      case MD_BLOCK_HR:
        append(MarkdownBlockKind::rule);
        break;
      case MD_BLOCK_TABLE:
        frame.block = &append(MarkdownBlockKind::table);
        break;
      case MD_BLOCK_THEAD:
        if (ParseFrame* t = innermost(MD_BLOCK_TABLE)) t->block->hasHead = true;
        break;
      case MD_BLOCK_TR:
        if (ParseFrame* t = innermost(MD_BLOCK_TABLE)) t->block->rows.emplace_back();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        if (ParseFrame* t = innermost(MD_BLOCK_TABLE); t && !t->block->rows.empty()) {
          t->block->rows.back().emplace_back();
          inlines = &t->block->rows.back().back();
        }
        break;
      default:
        break;
    }
    frames.push_back(frame);
  }

  void leave(MD_BLOCKTYPE type) {
    if (!frames.empty() && frames.back().type == type) frames.pop_back();
    // md4c ends code lines with a newline; dropping just the last avoids an empty line in the view
    // and keeps blank lines within the code. This must happen before code is cleared.
    if (type == MD_BLOCK_CODE && code && code->endsWith('\n')) code->chop(1);
    inlines = nullptr;
    code = nullptr;
  }

  void text(MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size) {
    QString t = QString::fromUtf8(chars, static_cast<qsizetype>(size));
    // Code is taken as it comes, ahead of the marks and entity handling below.
    if (code) {
      *code += t;
      return;
    }
    if (!inlines) {
      // Text directly in an item of a tight list: an implicit paragraph.
      if (frames.empty() || frames.back().type != MD_BLOCK_LI) return;
      // Further text of the item joins this paragraph until another block is entered or left.
      inlines = &append(MarkdownBlockKind::paragraph).inlines;
    }
    MarkdownSpan span;
    switch (type) {
      case MD_TEXT_SOFTBR:
        t = QStringLiteral(" ");
        break;
      case MD_TEXT_BR:
        span.lineBreak = true;
        t.clear();
        break;
      case MD_TEXT_ENTITY:
        t = decodeEntity(t);
        break;
      case MD_TEXT_NULLCHAR:
        t = QString(QChar(0xFFFD));
        break;
      case MD_TEXT_HTML:
        return;
      default:
        break;
    }
    span.text = t;
    span.strong = strong > 0;
    span.emphasis = emphasis > 0;
    span.strikethrough = strike > 0;
    span.code = codeSpan > 0;
    // With nested links the innermost target counts.
    if (!links.empty()) span.href = links.back();
    // Runs with the same marks join, which keeps the views' texts short.
    if (!inlines->empty() && !span.lineBreak && !inlines->back().lineBreak) {
      MarkdownSpan& last = inlines->back();
      if (last.strong == span.strong && last.emphasis == span.emphasis && last.strikethrough == span.strikethrough &&
          last.code == span.code && last.href == span.href) {
        // "a &amp; b" arrives as three pieces and ends up as one span. Line breaks never join, as
        // they carry no text.
        last.text += span.text;
        return;
      }
    }
    inlines->push_back(std::move(span));
  }

  static QString decodeEntity(const QString& e) {
    if (e == "&amp;") return "&";
    if (e == "&lt;") return "<";
    if (e == "&gt;") return ">";
    if (e == "&quot;") return "\"";
    if (e == "&apos;") return "'";
    if (e == "&nbsp;") return QString(QChar(0x00A0));
    if (e.startsWith("&#")) {
      bool ok = false;
      // Cuts off "&#" and the semicolon: "&#x41;" leaves "x41", read as hex 41, the letter A, and
      // "&#65;" gives the same. Zero, unreadable digits and values past 0x10FFFF become the
      // replacement character.
      const QString digits = e.mid(2, e.size() - 3);
      const uint code = digits.startsWith('x', Qt::CaseInsensitive) ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok);
      if (ok && code > 0 && code <= 0x10FFFF) return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
      return QString(QChar(0xFFFD));
    }
    // Other named entities stay as written.
    return e;
  }

  void span(MD_SPANTYPE type, void* detail, bool entering) {
    const int step = entering ? 1 : -1;
    switch (type) {
      case MD_SPAN_STRONG:
        strong += step;
        break;
      case MD_SPAN_EM:
        emphasis += step;
        break;
      case MD_SPAN_DEL:
        strike += step;
        break;
      case MD_SPAN_CODE:
        codeSpan += step;
        break;
      case MD_SPAN_A:
        if (entering) {
          const MD_ATTRIBUTE& href = static_cast<MD_SPAN_A_DETAIL*>(detail)->href;
          links.push_back(QString::fromUtf8(href.text, static_cast<qsizetype>(href.size)));
        } else if (!links.empty()) {
          links.pop_back();
        }
        break;
      default:
        break;
    }
  }
};

}  // namespace

std::vector<MarkdownBlock> parseMarkdown(const QString& text) {
  // Held in a variable because md4c reads the buffer throughout the parse; the size passed is in
  // bytes, not characters.
  const QByteArray utf8 = text.toUtf8();
  MarkdownParser parser;
  MD_PARSER p{};
  p.abi_version = 0;
  // The last flag turns off raw HTML, so tags in the source arrive as ordinary text.
  p.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_PERMISSIVEURLAUTOLINKS |
            MD_FLAG_NOHTML;
  // md4c takes plain function pointers, so the lambdas capture nothing and get the parser through
  // the user pointer. Returning 0 lets parsing go on; another value would stop it.
  p.enter_block = [](MD_BLOCKTYPE t, void* d, void* u) {
    static_cast<MarkdownParser*>(u)->enter(t, d);
    return 0;
  };
  p.leave_block = [](MD_BLOCKTYPE t, void*, void* u) {
    static_cast<MarkdownParser*>(u)->leave(t);
    return 0;
  };
  p.enter_span = [](MD_SPANTYPE t, void* d, void* u) {
    static_cast<MarkdownParser*>(u)->span(t, d, true);
    return 0;
  };
  p.leave_span = [](MD_SPANTYPE t, void* d, void* u) {
    static_cast<MarkdownParser*>(u)->span(t, d, false);
    return 0;
  };
  p.text = [](MD_TEXTTYPE t, const MD_CHAR* c, MD_SIZE s, void* u) {
    static_cast<MarkdownParser*>(u)->text(t, c, s);
    return 0;
  };
  md_parse(utf8.constData(), static_cast<MD_SIZE>(utf8.size()), &p, &parser);
  // A member is not moved implicitly on return; without std::move the whole tree would be copied.
  return std::move(parser.root);
}

QString plainText(const MarkdownInlines& inlines) {
  QString out;
  // Marks and link targets are dropped, and a line break becomes a newline.
  for (const auto& s : inlines) out += s.lineBreak ? QStringLiteral("\n") : s.text;
  return out;
}

}  // namespace zorva
