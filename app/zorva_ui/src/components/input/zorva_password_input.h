/*
 * Declares a widget that gives its whole area to one ZorvaInput and passes height and size
 * questions on to it. Parameters are taken once, at construction; later access goes through
 * input() and the two action getters.
 */
#pragma once
// A text input with obscured text and a trailing group of a clear action, a
// thin divider and a show/hide toggle.
#include <QWidget>

#include "components/input/zorva_input.h"

namespace zorva::ui {

class ZorvaRoundAction;

struct ZorvaPasswordInputParams {
  QString text;
  std::optional<QString> label, hint, description;
  bool isRequired = false;
  bool enabled = true;
  bool autofocus = false;
  QString clearLabel = "Clear password";
  QString showLabel = "Show password";
  QString hideLabel = "Hide password";
};

class ZorvaPasswordInput : public QWidget {
 public:
  explicit ZorvaPasswordInput(ZorvaPasswordInputParams params = {}, QWidget* parent = nullptr);
  ZorvaInput* input() const { return input_; }
  // Tells whether the password is readable, not whether the widget is on screen; false until the
  // toggle is used.
  bool isVisible() const { return visible_; }
  ZorvaRoundAction* clearAction() const { return clear_; }
  ZorvaRoundAction* visibilityAction() const { return toggle_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return input_->heightForWidth(w); }
  QSize sizeHint() const override { return input_->sizeHint(); }

 protected:
  // No layout manages the input, so it has to follow the widget's size here.
  void resizeEvent(QResizeEvent*) override { input_->setGeometry(rect()); }

 private:
  void refresh();
  ZorvaPasswordInputParams p_;
  ZorvaInput* input_;
  QWidget* actions_;
  ZorvaRoundAction* clear_;
  QWidget* divider_;
  ZorvaRoundAction* toggle_;
  bool visible_ = false;
};

}  // namespace zorva::ui
