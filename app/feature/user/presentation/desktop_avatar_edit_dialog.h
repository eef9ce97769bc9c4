#pragma once
// The desktop avatar editor: a circular preview, turn, zoom slider and
// buttons, reset, and Save, which crops, writes and uploads the picture. It
// cannot be closed while it saves.
#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace zorva {

class AvatarImageEditor;
struct AvatarEditDetails;
class ProviderContainer;
namespace ui {
class ZorvaButton;
}

class DesktopAvatarEditDialog : public QWidget {
 public:
  DesktopAvatarEditDialog(ProviderContainer& container, QString imagePath, QWidget* parent = nullptr);
  AvatarImageEditor* editor() const { return editor_; }
  bool saving() const { return saving_; }
  double zoomPosition() const { return zoom_; }
  std::optional<double> baseScale() const { return base_; }
  void setZoom(double value);
  void syncZoom(const AvatarEditDetails& details);
  void rotate();
  void reset();
  QCoro::Task<> save();
  void close(bool result);
  QSize sizeHint() const override { return {540, 560}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  static QCoro::Task<> runSave(QPointer<DesktopAvatarEditDialog> self);
  void sync();
  ProviderContainer& container_;
  bool allowed_;
  AvatarImageEditor* editor_;
  QWidget* slider_;
  QList<QWidget*> controls_;
  ui::ZorvaButton* save_;
  bool saving_ = false;
  double zoom_ = 0;
  std::optional<double> base_;
};

// true after a saved avatar, false on Cancel or the close button, empty when
// dismissed by the barrier or Escape.
QCoro::Task<std::optional<bool>> showDesktopAvatarEditDialog(QString imagePath, QWidget* context,
                                                             ProviderContainer& container);

}  // namespace zorva
