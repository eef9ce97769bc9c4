#pragma once
// The single-line text input: label with an optional required mark, a bordered
// box with the editable text, an optional trailing view and clear action, and
// a description line that turns into an error line.
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "components/input/zorva_input_line_edit.h"
#include "foundation/icons/zorva_svg.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_input_theme_data.h"

namespace zorva::ui {

class ZorvaRoundAction;
class ZorvaIcon;

struct ZorvaInputParams {
  QString text;  // initial text of the field
  std::optional<QString> label;
  std::optional<QString> hint;
  std::optional<QString> description;
  std::optional<QString> errorText;  // any value, also "", is the error state
  bool isRequired = false;
  bool enabled = true;
  bool autofocus = false;
  bool obscure = false;
  std::function<void(const QString&)> onChanged;
  std::function<void(const QString&)> onSubmitted;
  QWidget* trailing = nullptr;  // owned once set
  std::optional<QColor> activeColor;
  bool showClearAction = true;
  QString clearActionLabel = "Clear input";
  // The error line's picture in its own colours; none: the package's icon in the error colour.
  std::optional<SvgGenImage> errorIcon;
};

class ZorvaInput : public QWidget {
 public:
  explicit ZorvaInput(ZorvaInputParams params = {}, QWidget* parent = nullptr);
  ~ZorvaInput() override;
  // Applies new parameters; the text is kept (the field is the controller).
  void setParams(ZorvaInputParams params);
  const ZorvaInputParams& params() const { return p_; }

  ZorvaInputLineEdit* lineEdit() const { return edit_; }
  QString text() const;
  void setText(const QString& t);
  void setObscure(bool on);

  bool hasError() const { return p_.errorText.has_value(); }
  bool focused() const { return focused_; }
  bool active() const { return focused_ && p_.enabled; }
  bool clearShown() const;
  QColor borderColor() const;
  QColor cursorColor() const;
  double borderWidth() const;
  QColor fillColor() const;
  QColor drawnBorderColor() const { return border_.value(); }
  double labelGap() const;
  QWidget* field() const { return field_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class ZorvaInputField;
  void refresh();
  void layoutParts();
  double labelRowHeight() const;
  double descriptionHeight(double width) const;
  void onFocusChanged();

  ZorvaInputParams p_;
  QWidget* field_;
  ZorvaInputLineEdit* edit_;
  QWidget* trailingGroup_;
  ZorvaRoundAction* clear_;
  ZorvaIcon* errorIcon_;
  bool focused_ = false;
  ZorvaTransition<QColor> border_;
  ZorvaTransition<QColor> fill_;
};

}  // namespace zorva::ui
