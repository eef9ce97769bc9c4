#pragma once
// The full-window avatar editor of the narrow layout: the picture under a
// square frame with a dimmed surround, turn and reset, and Save, which covers
// the page with a spinner while it crops, writes and uploads.
#include <QPointer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

namespace zorva {

class AvatarImageEditor;
class ProviderContainer;

struct AvatarEditActions {
  std::function<void()> onLeave;
};

class AvatarEditPage : public QWidget {
 public:
  AvatarEditPage(ProviderContainer& container, QString avatarPath, AvatarEditActions actions,
                 QWidget* parent = nullptr);
  AvatarImageEditor* editor() const { return editor_; }
  bool sourceAllowed() const { return allowed_; }
  QCoro::Task<> cropImage();

 private:
  static QCoro::Task<> runCrop(QPointer<AvatarEditPage> self);
  ProviderContainer& container_;
  AvatarEditActions actions_;
  AvatarImageEditor* editor_;
  bool allowed_;
};

}  // namespace zorva
