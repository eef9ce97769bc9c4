/*
 * Turns the FAQ text into categories in one pass over its lines. parse holds one open category and
 * one open question; a new heading closes what came before, and the end of the text closes the
 * rest. The two heading helpers separate the number from the title.
 */
#include "feature/ticket/presentation/faq/faq_parser.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace zorva {

QString FaqParser::stripNumbering(const QString& heading) {
  // "2.1 Reset" becomes "Reset": the pattern takes nested numbers, an optional last full stop and
  // the blanks after it.
  static const QRegularExpression numbering(QStringLiteral("^\\d+(\\.\\d+)*\\.?\\s+"));
  QString out = heading;
  const auto m = numbering.match(out);
  if (m.hasMatch()) out.remove(0, m.capturedLength());
  return out;
}

int FaqParser::categoryId(const QString& heading) {
  const qsizetype dot = heading.indexOf(QLatin1Char('.'));
  if (dot < 0) return 0;
  bool ok = false;
  const int id = heading.left(dot).trimmed().toInt(&ok);
  // "3. Connection" gives 3; "Version 2.0" gives 0, since "Version 2" is not an integer.
  return ok ? id : 0;
}

FaqCategories FaqParser::parse(const QString& document) {
  FaqCategories result;
  int id = 0;
  std::optional<QString> category;
  std::vector<FaqIssue> issues;
  std::optional<QString> question;
  QStringList answer;

  auto flushIssue = [&] {
    if (!question) return;
    issues.push_back({*question, answer.join(QLatin1Char('\n')).trimmed()});
    question.reset();
    answer.clear();
  };
  auto flushCategory = [&] {
    if (!category) return;
    // The open question is stored first, or the category's last one would be missing.
    flushIssue();
    result.push_back({id, *category, issues});
    category.reset();
    issues.clear();
  };

  for (const QString& line : document.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("## "))) {
      flushCategory();
      const QString heading = line.mid(3).trimmed();
      id = categoryId(heading);
      category = stripNumbering(heading);
    } else if (line.startsWith(QLatin1String("### "))) {
      flushIssue();
      question = stripNumbering(line.mid(4).trimmed());
    } else if (!line.startsWith(QLatin1String("# ")) && question) {
      answer << line;
    }
  }
  flushCategory();
  return result;
}

}  // namespace zorva
