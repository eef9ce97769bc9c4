#pragma once
// A share sheet that records what it was handed and answers as scripted.
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/os/share_sheet.h"

namespace zorva::test {

class RecordingShareSheet : public ShareSheet {
 public:
  QCoro::Task<ShareResult> shareText(QWidget*, QString text) override {
    texts.push_back(text);
    co_return answer;
  }
  QCoro::Task<ShareResult> shareFiles(QWidget*, std::vector<ShareFile> shared) override {
    files.push_back(shared);
    if (whileSharing) whileSharing(shared);
    co_return answer;
  }

  ShareResult answer = shareResultOf(ShareResultStatus::success);
  // Runs while the files are being shared (what another program may do to them).
  std::function<void(const std::vector<ShareFile>&)> whileSharing;
  QStringList texts;
  std::vector<std::vector<ShareFile>> files;
};

}  // namespace zorva::test
