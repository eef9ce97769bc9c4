#pragma once
// The sheet in which the user changes the user name. It pre-fills the name
// once the signed-in user is at hand (Save stays off until then) and sends
// the name as typed.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltBottomSheetScaffold;
class QeltButton;
class TextController;
class UserNameFormField;

class UserNameFormBottomSheet : public ConsumerWidget {
 public:
  UserNameFormBottomSheet(ProviderContainer& container, std::function<void()> onClose, QWidget* parent = nullptr);
  bool isSubmitting() const { return submitting_; }
  bool isValid() const { return valid_; }
  bool prefilled() const { return prefilled_; }
  TextController* controller() const { return controller_; }
  UserNameFormField* field() const { return field_; }
  QeltButton* saveButton() const { return save_; }
  QeltBottomSheetScaffold* scaffold() const { return scaffold_; }
  QCoro::Task<> handleSubmitUsername();

 protected:
  void build() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  static QCoro::Task<> runSubmit(QPointer<UserNameFormBottomSheet> self);
  void sync();
  std::function<void()> onClose_;
  TextController* controller_;
  UserNameFormField* field_;
  QeltButton* save_;
  QeltBottomSheetScaffold* scaffold_ = nullptr;
  bool submitting_ = false;
  bool valid_ = false;
  bool prefilled_ = false;
};

}  // namespace zorva
