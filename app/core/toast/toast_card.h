#pragma once
// The card of a toast: the kind's colour, at least 44 high, the kind's icon
// (none for info) and the message, wrapped onto as many lines as it needs.
// Colours, spacing and type come from the theme at `context`; a theme without
// the application's tokens fails the construction.
#include <QWidget>

class QLabel;

namespace zorva {

struct QeltColorSystem;

enum class ToastKind { success, error, warning, info };

class ToastCard : public QWidget {
 public:
  ToastCard(ToastKind kind, const QString& message, const QWidget* context, QWidget* parent = nullptr);
  ToastKind kind() const { return kind_; }
  QString message() const;
  // A new text on the same card (a progress step), without building it again.
  void setMessage(const QString& message);
  bool hasIcon() const { return kind_ != ToastKind::info; }

  static QColor colorOf(ToastKind kind, const QeltColorSystem& colors);
  QColor color() const { return color_; }
  // The icon asset of a kind; empty for info.
  static QString iconOf(ToastKind kind);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ToastKind kind_;
  QColor color_;
  int padH_ = 16, padV_ = 12, gap_ = 8;
  double radius_ = 8;
  QLabel* text_;
};

}  // namespace zorva
