#pragma once
// Developer tools of the update reminder and local notifications: the
// channel sheet that overrides the next checks, the package download page
// (Android only, so it only says so here) and the sample notifications page.
// Their texts are fixed and not translated, except the page title noted.
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/app_info/distribution_channel.h"

class QLineEdit;

namespace zorva {

class ProviderContainer;

struct UpdateChannelTestSelection {
  DistributionChannel channel = DistributionChannel::desktopOther;
  std::int64_t versionCode = 0;
  bool operator==(const UpdateChannelTestSelection&) const = default;
};

// The nine rows: every channel but dev, with its label.
struct UpdateChannelRow {
  DistributionChannel channel;
  QString label;
};
const std::vector<UpdateChannelRow>& updateChannelTestRows();

class UpdateChannelTestSheet : public QWidget {
  Q_OBJECT

 public:
  UpdateChannelTestSheet(std::int64_t initialVersionCode, std::function<void(std::optional<UpdateChannelTestSelection>)> close,
                         QWidget* parent = nullptr);
  QLineEdit* versionInput() const { return input_; }
  // A row's tap: closes with the selection, or toasts and stays open.
  void selectChannel(DistributionChannel channel);

 private:
  QLineEdit* input_;
  std::function<void(std::optional<UpdateChannelTestSelection>)> close_;
};

// Opens the sheet on the root navigator; none when closed without a choice.
QCoro::Task<std::optional<UpdateChannelTestSelection>> showUpdateChannelTestSheet(QWidget* context,
                                                                                   std::int64_t versionCode);

class UpdateDownloadTestPage : public QWidget {
  Q_OBJECT

 public:
  explicit UpdateDownloadTestPage(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void reloadSnapshot();
  QWidget* snapshot_ = nullptr;
};

class NotificationExamplePage : public QWidget {
  Q_OBJECT

 public:
  explicit NotificationExamplePage(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace zorva
