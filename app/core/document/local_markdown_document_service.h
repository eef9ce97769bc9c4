#pragma once
// Reads one document from the application's asset bundle (the resources
// under ":/"), as UTF-8.
#include <stdexcept>

#include "core/document/markdown_document_service.h"

namespace zorva {

// The failure of a load; its text is what the document frames show.
class MarkdownDocumentLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LocalMarkdownDocumentService : public MarkdownDocumentService {
 public:
  explicit LocalMarkdownDocumentService(QString assetPath) : assetPath_(std::move(assetPath)) {}

  // Fails with `Failed to load document from "<path>": <error>`; never retries.
  QCoro::Task<QString> loadDocument() override;

  const QString& assetPath() const { return assetPath_; }

  // Reads an asset's text through the bundle's cache; throws with the
  // bundle's own text when the asset is missing or unreadable.
  static QString loadAssetString(const QString& assetPath);
  // How many assets were read from the bundle itself (not from its cache).
  static int bundleReads();

 private:
  QString assetPath_;
};

}  // namespace zorva
