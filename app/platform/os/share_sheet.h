#pragma once
// The platform's share sheet: hands a text or files to whatever the system
// offers and answers what the user did. Callers only log the raw answer.
#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zorva {

enum class ShareResultStatus { success, dismissed, unavailable };

struct ShareResult {
  ShareResultStatus status = ShareResultStatus::unavailable;
  QString raw;  // "shared", "dismissed" or "unavailable"
  bool operator==(const ShareResult&) const = default;
};

struct ShareFile {
  QString path;
  QString mimeType;
  QString name;  // shown to the user; the path's file name when empty
  bool operator==(const ShareFile&) const = default;
};

ShareResult shareResultOf(ShareResultStatus status);

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // `context` is the view asking; the sheet opens on its window.
  virtual QCoro::Task<ShareResult> shareText(QWidget* context, QString text) = 0;
  virtual QCoro::Task<ShareResult> shareFiles(QWidget* context, std::vector<ShareFile> files) = 0;
};

}  // namespace zorva
