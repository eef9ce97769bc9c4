#pragma once
// The two dialogs of a desktop device row: the removal confirmation and the
// rename dialog. Both refuse to close while their request runs.
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "feature/device/data/device_model.h"

namespace zorva {

class ProviderContainer;
namespace ui {
class ZorvaButton;
class ZorvaDialogRoute;
class ZorvaInput;
}  // namespace ui

class DesktopRemoveDeviceDialog : public QWidget {
 public:
  DesktopRemoveDeviceDialog(ProviderContainer& container, DeviceModel device, QString displayName,
                            QWidget* parent = nullptr);
  bool removing() const { return removing_; }
  void close();
  QCoro::Task<> remove();

 private:
  static QCoro::Task<> runRemove(QPointer<DesktopRemoveDeviceDialog> self);
  void sync();
  ProviderContainer& container_;
  DeviceModel device_;
  bool removing_ = false;
  ui::ZorvaButton* cancel_;
  ui::ZorvaButton* confirm_;
};

class DesktopEditDeviceDialog : public QWidget {
 public:
  DesktopEditDeviceDialog(ProviderContainer& container, DeviceModel device, QString displayName,
                          QWidget* parent = nullptr);
  bool saving() const { return saving_; }
  bool canSave() const { return canSave_; }
  ui::ZorvaInput* input() const { return input_; }
  void close();
  QCoro::Task<> save();

 private:
  static QCoro::Task<> runSave(QPointer<DesktopEditDeviceDialog> self);
  void sync();
  ProviderContainer& container_;
  DeviceModel device_;
  bool saving_ = false;
  bool canSave_ = false;
  ui::ZorvaInput* input_;
  ui::ZorvaButton* cancel_;
  ui::ZorvaButton* save_;
};

// Open the dialog over `context`'s window and complete when it has closed.
QCoro::Task<> showRemoveDeviceDialog(QWidget* context, ProviderContainer& container, DeviceModel device,
                                     QString displayName);
QCoro::Task<> showEditDeviceDialog(QWidget* context, ProviderContainer& container, DeviceModel device,
                                   QString displayName);

}  // namespace zorva
