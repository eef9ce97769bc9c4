#pragma once
// The desktop's share sheet. There is no system share target on the desktop:
// a text is shown with a Copy button, files are saved as a copy where the user
// chooses.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/os/share_sheet.h"

namespace zorva {

class ProviderContainer;

class DesktopShareSheet : public ShareSheet {
 public:
  // Asks where one file goes (`suggestedPath` pre-filled), or which folder
  // several go to (`suggestedPath` empty); none when the user cancels.
  using SavePathChooser =
      std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString title, QString suggestedPath)>;

  explicit DesktopShareSheet(ProviderContainer& container, SavePathChooser chooser = {});

  QCoro::Task<ShareResult> shareText(QWidget* context, QString text) override;
  QCoro::Task<ShareResult> shareFiles(QWidget* context, std::vector<ShareFile> files) override;

  // Copies `from` to `to` off the UI thread, replacing what `to` holds.
  static QCoro::Task<bool> copyFile(QString from, QString to);

 private:
  ProviderContainer& container_;
  SavePathChooser chooser_;
};

}  // namespace zorva
