#pragma once
// The create-ticket form: category, description and the submit flow through
// the ticket controller. A failed creation keeps every input and says so.
#include <QPointer>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/router/app_routes.h"
#include "platform/state/consumer_widget.h"

class QLabel;
class QPlainTextEdit;

namespace zorva {

class QeltButton;

struct CreateTicketActions {
  std::function<void()> onBack;
  // After a successful creation: the ticket list in place of the form
  // (opened from the review prompt) or a pop back.
  std::function<void(CreateTicketReferenceType)> onCreated;
};

class CreateTicketPage : public ConsumerWidget {
 public:
  CreateTicketPage(ProviderContainer& container, CreateTicketRoute route, CreateTicketActions actions,
                   QWidget* parent = nullptr);

  // The chosen category label; none while nothing is chosen.
  std::optional<QString> chosenType() const { return type_; }
  void chooseType(const QString& label);
  QPlainTextEdit* description() const { return description_; }
  bool isSubmitting() const { return submitting_; }
  bool descriptionErrorShown() const;
  bool typeErrorShown() const;
  // The submit button's flow; resolves when it ended.
  QCoro::Task<> submit();

 protected:
  void build() override;

 private:
  static QCoro::Task<> runSubmit(QPointer<CreateTicketPage> page);
  bool validate();

  CreateTicketRoute route_;
  CreateTicketActions actions_;
  std::optional<QString> type_;
  bool submitting_ = false;
  QPlainTextEdit* description_ = nullptr;
  QLabel* typeError_ = nullptr;
  QLabel* descriptionError_ = nullptr;
  QeltButton* submit_ = nullptr;
};

}  // namespace zorva
