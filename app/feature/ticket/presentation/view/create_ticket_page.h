#pragma once
// The create-ticket form: category, description and the submit flow through
// the ticket controller. A failed creation keeps every input and says so.
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/router/app_routes.h"
#include "platform/state/consumer_widget.h"

class QLabel;
class QPlainTextEdit;

namespace zorva {

class CustomDropDownFormField;
class QeltButton;
class TextController;
class TicketImageUploader;

struct CreateTicketActions {
  // The page's back control, the dialog's close and Cancel.
  std::function<void()> onBack;
  // After a successful creation: the ticket list in place of the form
  // (opened from the review prompt) or a pop back.
  std::function<void(CreateTicketReferenceType)> onCreated;
  // The picked images full screen; the callback hears a deletion there.
  std::function<void(QStringList, int, std::function<void(int)>)> openGallery;
};

class CreateTicketPage : public ConsumerWidget {
 public:
  // desktopDialog: the modal over the desktop shell, else the full page.
  CreateTicketPage(ProviderContainer& container, CreateTicketRoute route, CreateTicketActions actions,
                   bool desktopDialog = false, QWidget* parent = nullptr);

  // The chosen category label; none while nothing is chosen.
  std::optional<QString> chosenType() const;
  void chooseType(const QString& label);
  QPlainTextEdit* description() const { return description_; }
  bool isSubmitting() const { return submitting_; }
  bool isDesktopDialog() const { return desktopDialog_; }
  // The dialog's close and Cancel: refused while a submission runs.
  void closeDialog();
  bool descriptionErrorShown() const;
  bool typeErrorShown() const;
  // The submit button's flow; resolves when it ended.
  QCoro::Task<> submit();

 protected:
  void build() override;
  // Tab walks the form in its visual order, whichever part was rebuilt last.
  bool focusNextPrevChild(bool next) override;

 private:
  static QCoro::Task<> runSubmit(QPointer<CreateTicketPage> page);
  bool validate();
  void setDescriptionBorder(bool error);

  CreateTicketRoute route_;
  bool desktopDialog_ = false;
  QeltButton* cancel_ = nullptr;
  CreateTicketActions actions_;
  // The dialog's choice; the page form's lives in its controller.
  std::optional<QString> type_;
  TextController* typeController_ = nullptr;
  CustomDropDownFormField* typeDropDown_ = nullptr;
  QWidget* typeWidget_ = nullptr;
  bool submitting_ = false;
  QPlainTextEdit* description_ = nullptr;
  QLabel* typeError_ = nullptr;
  QWidget* descriptionError_ = nullptr;
  QeltButton* submit_ = nullptr;
  TicketImageUploader* images_ = nullptr;
  // The diagnostic option: ticked, and where its section is rebuilt.
  bool uploadDiagnostics_ = false;
  QWidget* diagnosticHolder_ = nullptr;
  QWidget* diagnosticSection_ = nullptr;
  void refreshDiagnostic();
  static QCoro::Task<> showDiagnosticMetadata(QPointer<CreateTicketPage> page);

 public:
  TicketImageUploader* imageUploader() const { return images_; }
  CustomDropDownFormField* typeField() const { return typeDropDown_; }
  // The widgets Tab stops at, in order.
  QList<QWidget*> tabStops() const;
  bool uploadDiagnostics() const { return uploadDiagnostics_; }
  // The option's tick; ignored while submitting or when unchanged.
  void onDiagnosticSelectionChanged(bool selected);
  QWidget* diagnosticSection() const { return diagnosticSection_; }
  static inline const QString kDiagnosticScope = QStringLiteral("create-ticket");
};

}  // namespace zorva
