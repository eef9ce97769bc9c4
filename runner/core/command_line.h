#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorva::runner {

// Splits a command line into words by the Windows shell's rules: words are
// separated by blanks; double quotes group and are removed; 2n backslashes
// before a quote give n backslashes and the quote groups, 2n+1 give n and a
// literal quote; "" inside a quoted run is a literal quote. The first word
// (the program path) ends at the first blank outside quotes and keeps its
// backslashes.
std::vector<std::u16string> splitCommandLine(std::u16string_view line);

// UTF-16 to UTF-8; an unpaired surrogate makes the whole result empty.
std::string utf16ToUtf8(std::u16string_view text);

// The arguments the application receives: every word after the program
// path, converted to UTF-8 (a word that does not convert stays in its place
// as an empty string).
std::vector<std::string> entryArguments(const std::vector<std::u16string>& words);

}  // namespace zorva::runner
