/*
 * Adapts the application's form field to e-mail addresses by supplying its labels, validation and
 * reactions to edits. The static validator() makes the decision for both validate() and
 * errorInNewTexts(). A change of the text reports at once whether it is empty, and with
 * validateOnChange a debounced check follows and reports the result through onValidChanged.
 */
#include "component/form/email_form_field.h"

#include "component/row/qelt_input_clear_button.h"
#include "core/util/email_validator.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/state/provider_container.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

// The base class is initialised first, so params.controller is read before params is moved into
// p_.
EmailFormField::EmailFormField(EmailFormFieldParams params, QWidget* parent, Clock& clock)
    : QeltFormField(params.controller, parent, clock),
      p_(std::move(params)),
      debouncer_(Milliseconds(100), clock) {
  setObjectName("email_form_field");
  // Made before rebuild(), since inputParams() passes clearButton() on as the trailing part.
  makeClearButton({});
  rebuild();
}

void EmailFormField::setParams(EmailFormFieldParams params) {
  p_ = std::move(params);
  rebuild();
}

// Spaces around the address are ignored for the check only; the text in the field keeps them.
std::optional<QString> EmailFormField::validator(const QString& text, const Translations& t) {
  if (isValidEmailAddress(text.trimmed())) return std::nullopt;
  return t.pages().validation().invalidEmail();
}

// Also updates the shown error, clearing it when the text is valid. A missing controller counts as
// empty text.
bool EmailFormField::validate() {
  const auto error = validator(controller() ? controller()->text() : QString(), texts());
  setError(error);
  return !error;
}

std::optional<QString> EmailFormField::errorInNewTexts() {
  // A field that shows no error gets none here, so new texts never bring up an error by
  // themselves.
  if (!errorText()) return std::nullopt;
  return validator(controller() ? controller()->text() : QString(), texts());
}

ui::ZorvaInputParams EmailFormField::inputParams() {
  const auto& t = texts();
  ui::ZorvaInputParams ip;
  ip.label = t.pages().signUp().email();
  ip.hint = t.pages().signUp().placeHolderEmail();
  ip.enabled = !p_.disabled;
  ip.errorIcon = ui::SvgGenImage{assets::svg::inputErrorText.resource()};
  ip.onSubmitted = [this](const QString& text) {
    // Looks up the callback at submit time, so one replaced by setParams is used; the copy
    // outlives a replacement made during the call.
    if (auto cb = p_.onSubmitted) cb(text);
  };
  ip.trailing = clearButton();
  return ip;
}

// The address itself stays out of the log: logs leave the machine with
// support tickets.
void EmailFormField::onEdited(const QString& text) {
  logger().debug("onChanged: " + QString::number(text.size()) + " characters");
}

void EmailFormField::onControllerChanged() {
  const QString text = controller() ? controller()->text() : QString();
  const bool empty = text.isEmpty();
  if (p_.setButtonDisabled) p_.setButtonDisabled(empty);
  // Empty text starts no check, so clearing the field does not itself raise an error.
  if (p_.validateOnChange && !empty) {
    QPointer<EmailFormField> self(this);
    // The check reads the text when it runs, not when it was queued, so it judges the latest
    // input.
    debouncer_.call([self] {
      // The field may be gone by then: that counts as invalid.
      const bool valid = self && self->validate();
      if (self && self->p_.onValidChanged) self->p_.onValidChanged(valid);
    });
  }
}

}  // namespace zorva
