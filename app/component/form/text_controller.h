#pragma once
// The text of a field as its caller holds it: the caller makes it, keeps it
// for the field's life and reads or sets the text; the field follows it.
#include <QObject>
#include <QString>

namespace zorva {

class TextController : public QObject {
  Q_OBJECT
 public:
  explicit TextController(QString text = {}, QObject* parent = nullptr)
      : QObject(parent), text_(std::move(text)) {}
  const QString& text() const { return text_; }
  void setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit changed();
  }
  void clear() { setText({}); }

 signals:
  void changed();

 private:
  QString text_;
};

}  // namespace zorva
