#pragma once
// The device list of the compact layout, as the device tab and as the
// stand-alone page pushed from the quota page. Tapping a row offers renaming
// and, for another device, removal.
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

#include "feature/device/presentation/device_list_layout.h"
#include "i18n/app_locale.h"
#include "platform/state/consumer_widget.h"
#include "platform/state/provider.h"

class QVBoxLayout;

namespace zorva {

class Clock;
namespace ui {
class ZorvaInput;
}
class QeltButton;

// The clock the removal's two-second pause runs on.
extern const Provider<Clock*> deviceViewsClockProvider;

struct DeviceManagementActions {
  std::function<void()> onBack;
  std::function<void()> onUpgrade;
  // The stand-alone page: after a successful removal, to the home screen and
  // the user read again.
  std::function<QCoro::Task<>()> onRemoved;
};

class DeviceManagementPage : public ConsumerWidget {
 public:
  DeviceManagementPage(ProviderContainer& container, bool standAlone, DeviceManagementActions actions,
                       QWidget* parent = nullptr);
  // "loading", "userError", "deviceError", "empty" or "list".
  QString bodyCase() const { return bodyCase_; }
  const DeviceListLayout& layoutShown() const { return layout_; }
  // A tap on a row.
  QCoro::Task<> showActions(std::int64_t deviceId);
  // The confirm action of the unbind dialog.
  QCoro::Task<> unbind(DeviceModel device);

 protected:
  void build() override;

 private:
  static QCoro::Task<> runActions(QPointer<DeviceManagementPage> self, DeviceRowData row);
  static QCoro::Task<> runUnbind(QPointer<DeviceManagementPage> self, DeviceModel device);
  QWidget* buildRows(const DeviceListLayout& layout, bool skeleton);
  void showBody(QWidget* body);
  bool standAlone_;
  DeviceManagementActions actions_;
  QVBoxLayout* column_;
  QPointer<QWidget> body_;
  QString bodyCase_;
  DeviceListLayout layout_;
  std::optional<AppLocale> shownLocale_;
};

enum class DeviceAction { editName, unbind };

// The sheet of a row's actions; empty when closed without a choice.
QCoro::Task<std::optional<DeviceAction>> showDeviceActionBottomSheet(QWidget* context, ProviderContainer& container,
                                                                     bool offerRemove);

// The rename sheet; it refuses to close while the name is being saved.
class DeviceNameFormBottomSheet : public QWidget {
 public:
  DeviceNameFormBottomSheet(ProviderContainer& container, DeviceModel device, QString initialName,
                            QWidget* parent = nullptr);
  bool saving() const { return saving_; }
  bool canSubmit() const { return canSubmit_; }
  ui::ZorvaInput* input() const { return input_; }
  void close();
  QCoro::Task<> save();

 private:
  static QCoro::Task<> runSave(QPointer<DeviceNameFormBottomSheet> self);
  void sync();
  ProviderContainer& container_;
  DeviceModel device_;
  bool saving_ = false;
  bool canSubmit_ = false;
  ui::ZorvaInput* input_;
  QeltButton* save_;
  QeltButton* cancel_;
};

QCoro::Task<> showDeviceNameFormBottomSheet(QWidget* context, ProviderContainer& container, DeviceModel device,
                                            QString initialName);

}  // namespace zorva
