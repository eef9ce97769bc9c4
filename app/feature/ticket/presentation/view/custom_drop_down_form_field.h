#pragma once
// A read-only outlined box that shows one text out of a fixed list (or a
// hint) with an arrow at the right; a tap opens the type-selection sheet.
// The value and the owner's controller mirror each other both ways; the
// form validates it (no validation of its own while typing, as there is
// none). The arrow turns from 0.75 to 0.25 of a turn while the sheet is open.
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/logger/logger.h"
#include "core/theme/app_text_style.h"
#include "gen/assets.gen.h"

namespace zorva {

class TextController;

struct CustomDropDownFormFieldParams {
  // Belongs to the owner and outlives the field.
  TextController* controller = nullptr;
  QString hintText;
  SvgGenImage icon = assets::svg::back;
  std::optional<QString> initialValue;
  QStringList items;
  double borderRadius = 8;
  // After the user chose a value other than the current one.
  std::function<void(const QString&)> onChanged;
  // First on every tap of the box.
  std::function<void()> onTap;
  std::optional<AppTextStyle> textStyle;
  std::function<std::optional<QString>(const std::optional<QString>&)> validator;
  // The selection sheet's title.
  QString sheetTitle;
};

class CustomDropDownFormField : public QWidget, public PresLogger<CustomDropDownFormField> {
 public:
  static constexpr int kArrowMs = 200;
  static constexpr double kClosedTurns = 0.75, kOpenTurns = 0.25;

  explicit CustomDropDownFormField(CustomDropDownFormFieldParams params, QWidget* parent = nullptr);
  ~CustomDropDownFormField() override;

  std::optional<QString> value() const { return value_; }
  std::optional<QString> errorText() const { return error_; }
  bool isOpen() const { return open_; }
  // The arrow's rotation in turns.
  double arrowTurns() const { return turns_; }
  // The text the box shows, and whether it is the hint.
  QString shownText() const { return value_ ? *value_ : p_.hintText; }
  bool showsHint() const { return !value_.has_value(); }
  // Runs the validator; true when it gave no message.
  bool validate();
  // What a tap on the box does.
  void openSheet();
  QWidget* box() const { return box_; }
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void controllerChanged();
  void chosen(const QString& v);
  void closed();
  void turnArrow(bool open);
  void refreshAccessibility();

  CustomDropDownFormFieldParams p_;
  QPointer<TextController> controller_;
  std::optional<QString> value_;
  std::optional<QString> error_;
  bool open_ = false;
  bool writing_ = false;
  double turns_ = kClosedTurns;
  QVariantAnimation arrow_;
  QWidget* box_ = nullptr;
  QWidget* errorRow_ = nullptr;
  class QLabel* errorLabel_ = nullptr;
};

}  // namespace zorva
