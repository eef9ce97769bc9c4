#pragma once
// The user's invite code in a bordered box with "Copy invite code". The copy
// goes through an 800 ms throttle that starts afresh whenever the code
// changes; an accepted press puts the code on the clipboard, shows "Copied"
// and then calls onCopied (the wheel's invite dialog closes itself there).
// While no code is known the box shows "Loading..." and the button is off.
#include <QString>
#include <functional>
#include <memory>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QLabel;

namespace zorva {

class QeltTextButton;
class Throttler;

class InviteCodeWidget : public ConsumerWidget {
 public:
  static constexpr Milliseconds kCopyThrottle{800};

  explicit InviteCodeWidget(ProviderContainer& container, std::function<void()> onCopied = {},
                            QWidget* parent = nullptr, Clock& clock = Clock::system());
  ~InviteCodeWidget() override;

  // The code shown, empty while there is none.
  const QString& code() const { return code_; }
  QLabel* codeLabel() const { return label_; }
  QeltTextButton* copyButton() const { return copy_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  void copy();

  std::function<void()> onCopied_;
  Clock* clock_;
  QString code_;
  bool built_ = false;
  std::unique_ptr<Throttler> throttler_;
  QLabel* label_;
  QeltTextButton* copy_;
};

}  // namespace zorva
