// Writes ICU's localized territory names for the codes given after the
// output path, one "language TAB code TAB name" line each, for the four
// table languages.
#include <cstdio>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  const char* languages[] = {"en", "ru", "zh_Hans", "zh_Hant"};
  for (const char* language : languages) {
    const icu::Locale display(language);
    for (int i = 2; i < argc; ++i) {
      const std::string code = argv[i];
      if (code.size() != 2) continue;
      icu::UnicodeString name;
      icu::Locale("und", code.c_str()).getDisplayCountry(display, name);
      std::string utf8;
      name.toUTF8String(utf8);
      std::fprintf(out, "%s\t%s\t%s\n", language, code.c_str(), utf8.c_str());
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
