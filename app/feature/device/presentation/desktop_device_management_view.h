#pragma once
// The device page of the wide layout: the bound devices grouped and counted
// against the account's quotas, the current installation marked, and a menu
// per row to rename the device or remove another one.
#include <QPointer>
#include <QString>
#include <optional>

#include "feature/device/presentation/device_list_layout.h"
#include "i18n/app_locale.h"
#include "platform/state/consumer_widget.h"

class QScrollArea;
class QVBoxLayout;

namespace zorva {

class DesktopDeviceActionMenu;
class RefreshScrollView;

class DesktopDeviceManagementView : public ConsumerWidget {
 public:
  explicit DesktopDeviceManagementView(ProviderContainer& container, QWidget* parent = nullptr);
  ~DesktopDeviceManagementView() override;
  // "loading", "userError", "deviceError" or "list".
  QString bodyCase() const { return bodyCase_; }
  const DeviceListLayout& layoutShown() const { return layout_; }
  DesktopDeviceActionMenu* openMenu() const { return menu_; }
  // The list's pull-to-refresh scroll view while the list shows.
  RefreshScrollView* listView() const { return pull_; }
  void toggleMenu(std::int64_t deviceId);
  void closeMenu();

 protected:
  void build() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void showBody(QWidget* body);
  QWidget* buildList();
  QWidget* buildError(const QString& text, bool userError);
  QVBoxLayout* column_;
  QPointer<QWidget> body_;
  // Kept while the list shows, so new rows keep the offset and a running
  // refresh keeps its indicator.
  QPointer<RefreshScrollView> pull_;
  QString bodyCase_;
  DeviceListLayout layout_;
  std::optional<AppLocale> shownLocale_;
  QPointer<DesktopDeviceActionMenu> menu_;
  std::optional<std::int64_t> menuDevice_;
};

// The floating card under a row's more-actions button.
class DesktopDeviceActionMenu : public QWidget {
 public:
  DesktopDeviceActionMenu(ProviderContainer& container, const DeviceRowData& row, std::function<void()> onEdit, std::function<void()> onRemove,
                          QWidget* parent);
  std::int64_t deviceId() const { return deviceId_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 public:
  std::function<void()> onEscape;

 private:
  std::int64_t deviceId_;
};

}  // namespace zorva
