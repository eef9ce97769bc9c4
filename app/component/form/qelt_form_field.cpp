/*
 * Binds an input to the caller's controller in both directions and rebuilds the input's parameters
 * when the error or the language changes. A user's edit passes through filter, then into the
 * controller, whose signal runs onControllerChanged before onEdited is called. syncing_ marks
 * writes made here, so that the two sides do not answer each other.
 */
#include "component/form/qelt_form_field.h"

#include <QVBoxLayout>

#include "component/row/qelt_input_clear_button.h"
#include "core/localization/locale_settings.h"
#include "core/localization/translations_provider.h"
#include "gen/translations.h"
#include "platform/state/provider_container.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

QeltFormField::QeltFormField(TextController* controller, QWidget* parent, Clock& clock)
    : QWidget(parent), controller_(controller), clock_(&clock) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // inputParams is still pure virtual here, so the input starts with bare parameters and the
  // derived constructor calls rebuild.
  ui::ZorvaInputParams first;
  first.text = controller ? controller->text() : QString();
  input_ = new ui::ZorvaInput(first);
  l->addWidget(input_);
  lastText_ = controller ? controller->text() : QString();
  connect(input_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { edited(t); });
  if (controller_) {
    connect(controller_, &TextController::changed, this, [this] {
      if (!syncing_ && input_->text() != controller_->text()) {
        syncing_ = true;
        input_->setText(controller_->text());
        syncing_ = false;
      }
      lastText_ = controller_->text();
      onControllerChanged();
    });
  }
}

void QeltFormField::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Subscribes once; if no scope is found, the next show tries again.
  if (textsChanged_.isActive()) return;
  if (ProviderContainer* c = providerScopeOf(this)) {
    QPointer<QeltFormField> self(this);
    textsChanged_ = translationsProvider.subscribeIn(*c, [self] {
      if (!self) return;
      // Set directly, not by setError, because the labels need a rebuild even when the error stays
      // the same.
      self->error_ = self->errorInNewTexts();
      self->rebuild();
    });
  }
}

const Translations& QeltFormField::texts() const {
  if (ProviderContainer* c = providerScopeOf(this)) {
    if (auto t = c->read(translationsProvider)) return *t;
  }
  return LocaleSettings::instance().currentRoot();
}

QeltInputClearButton* QeltFormField::makeClearButton(std::function<void()> onClear) {
  clear_ = new QeltInputClearButton(controller_, std::move(onClear), nullptr, *clock_);
  return clear_;
}

void QeltFormField::edited(const QString& typed) {
  const QString kept = filter(lastText_, typed);
  if (kept != typed) {
    syncing_ = true;
    // Moves the cursor back by the number of removed characters: "ab cd" cut to "abcd" takes
    // cursor 3 to 2.
    const int cursor = input_->lineEdit()->cursorPosition() - (typed.size() - kept.size());
    input_->setText(kept);
    input_->lineEdit()->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(kept.size())));
    syncing_ = false;
  }
  if (controller_) {
    syncing_ = true;
    controller_->setText(kept);
    syncing_ = false;
  }
  onEdited(kept);
}

void QeltFormField::setError(std::optional<QString> error) {
  if (error == error_) return;
  error_ = std::move(error);
  rebuild();
}

void QeltFormField::rebuild() {
  auto p = inputParams();
  p.errorText = error_;
  p.showClearAction = false;
  input_->setParams(std::move(p));
}

}  // namespace zorva
