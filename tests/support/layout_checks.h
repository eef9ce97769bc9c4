#pragma once

#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

namespace zorva::test {

// build/test/png/<folder>/<name>.png, its folder made.
inline QString pngPath(const QString& folder, const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/" + folder;
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// `w`'s rectangle in the coordinates of its ancestor `top`.
inline QRect rectIn(const QWidget* w, const QWidget* top) { return QRect(w->mapTo(top, QPoint()), w->size()); }

// What keeps the label from showing all of its text, empty when nothing: a
// word wider than the box (cut inside), wrapped lines taller than the box,
// an unwrapped line wider or taller than it.
inline std::string labelTextFault(const QLabel* label) {
  const QRect box = label->contentsRect();
  const QFontMetrics m(label->font());
  for (const QString& word : label->text().split(QRegularExpression("\\s"), Qt::SkipEmptyParts))
    if (m.horizontalAdvance(word) > box.width()) return "the word \"" + word.toStdString() + "\" is cut";
  const int needed = label->wordWrap() ? label->heightForWidth(box.width()) : m.height();
  if (needed > box.height()) return "needs " + std::to_string(needed) + " px of " + std::to_string(box.height());
  if (!label->wordWrap() && m.horizontalAdvance(label->text()) > box.width()) return "clipped at the sides";
  return {};
}

}  // namespace zorva::test
