#pragma once
// Reads an FAQ document: "## " opens a category, "### " a question of it,
// "# " lines are titles and dropped, every other line belongs to the open
// question's answer. Never fails on any text.
#include "feature/ticket/presentation/faq/faq_category.h"

namespace zorva {

struct FaqParser {
  static FaqCategories parse(const QString& document);
  // "3. Connection" -> "Connection"; "1.Account" stays (no blank after it).
  static QString stripNumbering(const QString& heading);
  // The integer before the heading's first full stop; 0 without one.
  static int categoryId(const QString& heading);
};

}  // namespace zorva
