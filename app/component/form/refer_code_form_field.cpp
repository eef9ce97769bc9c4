/*
 * Filters, checks and words the errors of the invite code field. Edits pass through filterCode
 * into the controller; its change signal decides whether a delayed validate is worth running.
 */
#include "component/form/refer_code_form_field.h"

#include <QRegularExpression>

#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

ReferCodeFormField::ReferCodeFormField(ReferCodeFormFieldParams params, QWidget* parent, Clock& clock)
    : QeltFormField(params.controller, parent, clock),
      p_(std::move(params)),
      debouncer_(Milliseconds(100), clock) {
  setObjectName("refer_code_form_field");
  lastText_ = controller() ? controller()->text() : QString();
  // The clear button must exist before rebuild, as inputParams passes it on as the trailing
  // control.
  makeClearButton({});
  rebuild();
}

void ReferCodeFormField::setParams(ReferCodeFormFieldParams params) {
  p_ = std::move(params);
  rebuild();
}

// Pasting "ABC 12345" into an empty field gives "ABC123"; typing a seventh character after
// "ABC123" leaves it as it was.
QString ReferCodeFormField::filterCode(const QString& before, const QString& after) {
  static const QRegularExpression space("\\s");
  QString kept = after;
  kept.remove(space);
  if (kept.size() <= kLength) return kept;
  // A full field takes nothing more; a longer paste keeps its first six.
  return before.size() >= kLength ? before.left(kLength) : kept.left(kLength);
}

// Checks the length alone. Text set through the controller has not passed filterCode, so outer
// white space is trimmed here.
std::optional<QString> ReferCodeFormField::validator(const QString& text, const Translations& t) {
  if (text.trimmed().size() == kLength) return std::nullopt;
  return t.pages().validation().invalidReferCode();
}

bool ReferCodeFormField::validate() {
  const auto error = validator(controller() ? controller()->text() : QString(), texts());
  setError(error);
  return !error;
}

std::optional<QString> ReferCodeFormField::errorInNewTexts() {
  // A language change rewords a shown error but never brings up a new one.
  if (!errorText()) return std::nullopt;
  return validator(controller() ? controller()->text() : QString(), texts());
}

ui::ZorvaInputParams ReferCodeFormField::inputParams() {
  const auto& t = texts();
  ui::ZorvaInputParams ip;
  ip.label = t.pages().signUp().referCode();
  ip.isRequired = true;
  ip.hint = t.pages().signUp().placeHolderReferCode();
  ip.enabled = !p_.disabled;
  ip.errorIcon = ui::SvgGenImage{assets::svg::inputErrorText.resource()};
  ip.trailing = clearButton();
  return ip;
}

void ReferCodeFormField::onEdited(const QString& text) { logger().debug("onChanged: " + text); }

void ReferCodeFormField::onControllerChanged() {
  const QString previous = lastText_;
  const QString current = controller() ? controller()->text() : QString();
  lastText_ = current;
  logger().debug("onTextChanged: " + current);
  const int n = static_cast<int>(current.trimmed().size());
  const int p = static_cast<int>(previous.trimmed().size());
  if (!p_.validateOnChange) {
    // "AB" to "ABC" is ordinary typing and is skipped. A jump such as "AB" to "ABCD", reaching or
    // leaving six characters, or a shown error makes the check run.
    const bool worth = n - p > 1 || p == kLength || n == kLength || errorText().has_value();
    if (!worth) return;
  }
  if (current.trimmed().isEmpty()) return;
  QPointer<ReferCodeFormField> self(this);
  // validate reads the controller when the delay ends, so it judges the text of that moment.
  debouncer_.call([self] {
    if (self) self->validate();
  });
}

}  // namespace zorva
