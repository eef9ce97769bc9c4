/*
 * Turns a raw UTF-16 command line into the UTF-8 arguments for the application. splitCommandLine()
 * cuts it into words, the program path first, and entryArguments() drops that path and converts
 * the rest through utf16ToUtf8().
 */
#include "command_line.h"

namespace zorva::runner {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> words;
  size_t i = 0;
  const size_t n = line.size();

  // The program path: quotes only group, backslashes are plain.
  {
    std::u16string word;
    bool quoted = false;
    for (; i < n; ++i) {
      char16_t c = line[i];
      if (c == u'"') {
        quoted = !quoted;
      } else if (isBlank(c) && !quoted) {
        break;
      } else {
        word.push_back(c);
      }
    }
    // Pushed even when empty, so the program path holds index 0 and the arguments start at 1.
    words.push_back(std::move(word));
  }

  while (true) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) break;
    std::u16string word;
    bool quoted = false;
    while (i < n) {
      char16_t c = line[i];
      if (c == u'\\') {
        size_t slashes = 0;
        while (i < n && line[i] == u'\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == u'"') {
          // Three backslashes and a quote give one backslash and a literal quote; four give two
          // backslashes, and the quote then toggles grouping.
          word.append(slashes / 2, u'\\');
          if (slashes % 2 == 1) {
            word.push_back(u'"');
            ++i;
          }
          // An even count leaves the quote for the next round.
        } else {
          word.append(slashes, u'\\');
        }
      } else if (c == u'"') {
        // Inside quotes a doubled quote adds one and the run goes on: "a""b c" becomes the single
        // word a"b c.
        if (quoted && i + 1 < n && line[i + 1] == u'"') {
          word.push_back(u'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else if (isBlank(c) && !quoted) {
        break;
      } else {
        word.push_back(c);
        ++i;
      }
    }
    // Also reached with an empty word, so a bare "" stays an argument. An unclosed quote runs to
    // the end of the line.
    words.push_back(std::move(word));
  }
  return words;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return {};
      // Each half carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex, written
      // below as F0 9F 98 80.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return {};
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::vector<std::string> entryArguments(const std::vector<std::u16string>& words) {
  std::vector<std::string> arguments;
  // Starting at 1 skips the program path; an empty list gives no arguments.
  for (size_t i = 1; i < words.size(); ++i) arguments.push_back(utf16ToUtf8(words[i]));
  return arguments;
}

}  // namespace zorva::runner
