/*
 * Reads asset texts from the Qt resources and keeps them in one cache for the whole process,
 * guarded by its mutex. loadDocument does the read synchronously inside the coroutine and turns a
 * std::exception into a MarkdownDocumentLoadError that names the path.
 */
#include "core/document/local_markdown_document_service.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include "core/asset/asset_refs.h"

namespace zorva {
namespace {

// Resources never change while the program runs, so a text read once stays.
struct DocumentAssetCache {
  QMutex mutex;
  QHash<QString, QString> texts;
  int reads = 0;
};

DocumentAssetCache& documentAssetCache() {
  static DocumentAssetCache cache;
  return cache;
}

}  // namespace

QString LocalMarkdownDocumentService::loadAssetString(const QString& assetPath) {
  ensureAppAssets();
  auto& cache = documentAssetCache();
  {
    // The lock ends with this block, so a slow read does not hold up other threads.
    QMutexLocker lock(&cache.mutex);
    if (auto it = cache.texts.constFind(assetPath); it != cache.texts.constEnd()) return *it;
  }
  QFile file(QStringLiteral(":/") + assetPath);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Unable to load asset: \"%1\".").arg(assetPath).toStdString());
  const QString text = QString::fromUtf8(file.readAll());
  // Two threads that both missed the cache may both get here; each stores the text it read, and
  // reads goes up by two.
  QMutexLocker lock(&cache.mutex);
  ++cache.reads;
  cache.texts.insert(assetPath, text);
  return text;
}

int LocalMarkdownDocumentService::bundleReads() {
  QMutexLocker lock(&documentAssetCache().mutex);
  return documentAssetCache().reads;
}

QCoro::Task<QString> LocalMarkdownDocumentService::loadDocument() {
  try {
    co_return loadAssetString(assetPath_);
  } catch (const std::exception& e) {
    throw MarkdownDocumentLoadError(
        QStringLiteral("Failed to load document from \"%1\": %2").arg(assetPath_, QString::fromUtf8(e.what()))
            .toStdString());
  }
}

}  // namespace zorva
