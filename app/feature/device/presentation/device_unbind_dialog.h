#pragma once
// Asks whether a bound device is to be removed. It only asks: each button
// closes the dialog first and then runs its callback; the barrier closes it
// without either.
#include <QString>
#include <QWidget>
#include <functional>

namespace zorva {

class ProviderContainer;
namespace ui {
class ZorvaDialogRoute;
}

class DeviceUnbindDialog : public QWidget {
 public:
  DeviceUnbindDialog(ProviderContainer& container, std::function<void()> onConfirm, std::function<void()> onCancel,
                     const QString& deviceName, QWidget* parent = nullptr);
  QString message() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Opens the dialog and returns at once.
ui::ZorvaDialogRoute* showUnbindDialog(QWidget* context, ProviderContainer& container, std::function<void()> onConfirm,
                                       std::function<void()> onCancel, const QString& deviceName);

}  // namespace zorva
