#pragma once
// A plain-text label of a chat bubble whose size answers are remembered per
// font, text and width limits across all such labels. Every answer of a
// QLabel lays its text out anew, and a chat builds the same bubbles again on
// each open and while it scrolls. Drawing is QLabel's own.
#include <QLabel>

namespace zorva {

struct ChatTextLabelAnswers;

class ChatTextLabel : public QLabel {
 public:
  explicit ChatTextLabel(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

  // The width the text takes on one line in this label's font.
  int naturalWidth() const;

  // Remembered answers (tests).
  static int rememberedCount();

 private:
  ChatTextLabelAnswers& answers() const;
};

}  // namespace zorva
