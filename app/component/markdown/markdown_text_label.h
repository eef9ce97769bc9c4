#pragma once
// A rich-text block of the document views. Painting, selection and links stay
// QLabel's; the sizes the layouts ask for come from a document of the label's
// own, laid out once per width and remembered for every label with the same
// text and font. QLabel itself lays its text out twice for every size question
// (once at the asked width, once back), and a window resize asks each block
// several times per step.
//
// The sizes are QLabel's own: same document set-up, same arithmetic. A label
// with a frame, a margin or an indent answers through QLabel.
#include <QLabel>
#include <QTextDocument>
#include <memory>

namespace zorva {

class MarkdownTextLabel : public QLabel {
  Q_OBJECT

 public:
  // `html` is shown as rich text, wrapped at word boundaries.
  explicit MarkdownTextLabel(const QString& html, QWidget* parent = nullptr);
  ~MarkdownTextLabel() override;

  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  struct Metrics;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  bool answersItself() const;
  Metrics& metrics() const;
  // The text's box at a text width: -1 for QLabel's preferred shape.
  QSize textSize(int textWidth) const;
  QSize sizeForWidth(int w) const;
  QTextDocument& document() const;

  mutable std::shared_ptr<Metrics> metrics_;
  mutable QString measuredText_;  // what metrics_ belongs to
  mutable std::unique_ptr<QTextDocument> document_;
};

}  // namespace zorva
