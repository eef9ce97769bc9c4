#pragma once
// Six digit boxes over one hidden text field that takes the keyboard; the code
// is reported once all six digits are entered.
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_pin_code_theme_data.h"

namespace zorva::ui {

enum class ZorvaPinCodeDigitState { empty, active, filled };

class ZorvaPinCodeDigit : public QWidget {
 public:
  ZorvaPinCodeDigit(ZorvaPinCodeDigitState state = ZorvaPinCodeDigitState::empty, QString value = {},
                    std::optional<double> size = std::nullopt, QWidget* parent = nullptr);
  void set(ZorvaPinCodeDigitState state, QString value);
  void setSide(double side);
  // A non-empty value makes the box filled whatever the state says.
  ZorvaPinCodeDigitState effectiveState() const;
  QString value() const { return value_; }
  QColor borderColor() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ZorvaPinCodeDigitState state_;
  QString value_;
  double side_;
  ZorvaTransition<QColor> border_;
};

struct ZorvaPinCodeInputParams {
  QString text;  // initial digits
  bool autofocus = false;
  std::function<void(const QString&)> onCompleted;
};

class ZorvaPinCodeInput : public QWidget {
 public:
  explicit ZorvaPinCodeInput(ZorvaPinCodeInputParams params = {}, QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  QString text() const { return field_->text(); }
  // Text put in by the owner: the boxes follow it; no completion is reported.
  void setText(const QString& text);
  ZorvaPinCodeDigit* digit(int i) const { return digits_[i]; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void onUserEdit(const QString& raw);
  void refreshDigits();
  double rowWidth(double available) const;
  ZorvaPinCodeInputParams p_;
  QLineEdit* field_;
  ZorvaPinCodeDigit* digits_[6];
  QString previous_;
  bool selectionBeforeEdit_ = false;
  std::optional<QString> lastCompleted_;
};

class ZorvaPinCodeResendButton;

class ZorvaPinCode : public QWidget {
 public:
  ZorvaPinCode(bool autofocus, std::function<void(const QString&)> onCompleted, QWidget* footer = nullptr,
               QWidget* parent = nullptr);
  ZorvaPinCodeInput* input() const { return input_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  ZorvaPinCodeInput* input_;
  QWidget* footer_;
};

// "Resend" and a countdown in parentheses; a display without action.
QWidget* makeZorvaPinCodeResendButton(const QString& label, const QString& countdownText,
                                      QWidget* parent = nullptr);

}  // namespace zorva::ui
