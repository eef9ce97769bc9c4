/*
 * Answers the size questions of plain-text labels from one table shared by the whole process. Each
 * question goes through answers(), which finds or makes the entry for the label's present state;
 * the caller then fills just the field it needs from QLabel's own result. The key is built anew on
 * each call, so a changed font or text leads to another entry and nothing has to be invalidated.
 */
#include "feature/ticket/presentation/chat/chat_text_label.h"

#include <QFontMetrics>
#include <optional>
#include <unordered_map>

namespace zorva {

namespace {

// Everything a plain-text label's size answers depend on, as these labels
// are set up (no margin, indent, frame or rich text).
struct LabelKey {
  QFont font;
  QString text;
  int alignment;
  int minimumWidth;
  int maximumWidth;
  bool operator==(const LabelKey&) const = default;
};

struct LabelKeyHash {
  std::size_t operator()(const LabelKey& k) const {
    return qHashMulti(0, k.font, k.text, k.alignment, k.minimumWidth, k.maximumWidth);
  }
};

constexpr std::size_t kMaxRemembered = 2048;

}  // namespace

struct ChatTextLabelAnswers {
  std::optional<QSize> hint;
  std::optional<QSize> minimum;
  std::optional<int> natural;
  std::unordered_map<int, int> heights;
};

namespace {

std::unordered_map<LabelKey, ChatTextLabelAnswers, LabelKeyHash>& remembered() {
  static std::unordered_map<LabelKey, ChatTextLabelAnswers, LabelKeyHash> answers;
  return answers;
}

}  // namespace

ChatTextLabel::ChatTextLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setText(text);
}

ChatTextLabelAnswers& ChatTextLabel::answers() const {
  // Polished first, as QLabel's own answers are: the style may set the font.
  ensurePolished();
  // Word wrap has no field of its own: its flag is folded into the alignment number, so wrapped
  // and unwrapped labels stay apart.
  LabelKey key{font(), text(), int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0), minimumWidth(),
               maximumWidth()};
  auto& all = remembered();
  if (const auto it = all.find(key); it != all.end()) return it->second;
  // A full table is emptied at once, which ends every reference handed out before; use the result
  // before asking for another label's answers.
  if (all.size() >= kMaxRemembered) all.clear();
  return all.emplace(std::move(key), ChatTextLabelAnswers{}).first->second;
}

QSize ChatTextLabel::sizeHint() const {
  ChatTextLabelAnswers& a = answers();
  if (!a.hint) a.hint = QLabel::sizeHint();
  return *a.hint;
}

QSize ChatTextLabel::minimumSizeHint() const {
  ChatTextLabelAnswers& a = answers();
  if (!a.minimum) a.minimum = QLabel::minimumSizeHint();
  return *a.minimum;
}

int ChatTextLabel::heightForWidth(int width) const {
  ChatTextLabelAnswers& a = answers();
  auto it = a.heights.find(width);
  if (it == a.heights.end()) it = a.heights.emplace(width, QLabel::heightForWidth(width)).first;
  return it->second;
}

int ChatTextLabel::naturalWidth() const {
  ChatTextLabelAnswers& a = answers();
  // Without a wrap flag only line breaks in the text split it, and then the widest line counts.
  if (!a.natural) a.natural = fontMetrics().boundingRect(QRect(0, 0, 100000, 1000), 0, text()).width();
  return *a.natural;
}

int ChatTextLabel::rememberedCount() { return int(remembered().size()); }

}  // namespace zorva
