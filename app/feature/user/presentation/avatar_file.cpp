/*
 * Turns the editor's crop state into a file in the temporary folder and decides which source paths
 * an editor may open. Both rest on avatarTempDir, which is empty until the app directories are
 * loaded. The write runs on a pool thread and returns its problem as text, which the awaiting
 * coroutine turns into an exception.
 */
#include "feature/user/presentation/avatar_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/avatar/avatar_image.h"
#include "core/directories/app_directories.h"
#include "platform/state/provider_container.h"

namespace zorva {

namespace {

// Empty when written, else why not.
QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return f.errorString();
  // A short write counts as a failure too, not only the -1 of an error.
  if (f.write(bytes) != bytes.size()) return f.errorString();
  f.close();
  return QFileInfo::exists(path) ? QString() : QStringLiteral("Cropped avatar file was not created");
}

}  // namespace

QString avatarFileName(qint64 ms, LocalImageType type) {
  return QStringLiteral("avatar_%1.%2").arg(ms).arg(type == LocalImageType::jpg ? "jpg" : "gif");
}

QCoro::Task<QString> writeCroppedAvatar(CropEditorState state, QString tempDir) {
  const EditImageInfo info = co_await cropImageDataInProcess(std::move(state));
  // The ending follows the type the crop reports for its result, not the name of the source file.
  const QString path = QDir(tempDir).filePath(avatarFileName(QDateTime::currentMSecsSinceEpoch(), info.imageType));
  const QString problem = co_await QtConcurrent::run(writeFile, path, info.data);
  if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
  co_return path;
}

QString avatarTempDir(ProviderContainer& container) {
  const auto dirs = container.read(appDirectoriesProvider);
  const auto* value = dirs.valueOrNull();
  return value ? value->tempDir : QString();
}

bool avatarSourceAllowed(ProviderContainer& container, const QString& path) {
  const QString dir = avatarTempDir(container);
  // An empty folder refuses every path, so nothing can be opened before the directories are known.
  return !dir.isEmpty() && isInsideDirectory(path, dir);
}

}  // namespace zorva
