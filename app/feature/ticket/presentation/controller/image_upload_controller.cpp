/*
 * Keeps the form's list of images and uploads new picks as a batch, or a failed one again. Entries
 * are published as pending first; uploadImages() then reads the files, sends them in one call and
 * passes each result to updateModelStatus(). Entries are found again by path, because indexes can
 * shift while an upload runs. Removing an image cancels nothing: its result then finds no entry.
 */
#include "feature/ticket/presentation/controller/image_upload_controller.h"

#include <QSet>

#include "core/data/multipart_body.h"
#include "core/error/app_failures.h"
#include "core/error/failure.h"
#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/ticket/presentation/controller/ticket_controller.h"

namespace zorva {

QCoro::Task<> ImageUploadController::handlePickImages(QStringList paths) {
  if (paths.isEmpty()) co_return;
  // Keeps the controller alive while the coroutine is suspended.
  const auto self = this->self<ImageUploadController>();
  const auto list = state();
  const int free = kMaxImages - int(list.size());
  if (free <= 0) co_return;
  QSet<QString> taken;
  for (const auto& m : list) taken.insert(m.localPath);
  std::vector<ImageUploadModel> added;
  for (const auto& path : paths) {
    if (taken.contains(path)) continue;
    // Also catches a path that occurs twice within the same pick.
    taken.insert(path);
    added.push_back({std::nullopt, path, true});
    // With three images in the list and four new ones picked, the first two are added and the
    // others dropped.
    if (int(added.size()) == free) break;
  }
  if (added.empty()) co_return;
  auto next = list;
  next.insert(next.end(), added.begin(), added.end());
  setState(std::move(next));
  co_await uploadImages(std::move(added));
}

void ImageUploadController::removeImage(int index) {
  auto list = state();
  if (index < 0 || index >= int(list.size())) return;
  list.erase(list.begin() + index);
  setState(std::move(list));
}

QCoro::Task<> ImageUploadController::retryUpload(int index) {
  const auto self = this->self<ImageUploadController>();
  auto list = state();
  if (index < 0 || index >= int(list.size()) || !list[std::size_t(index)].failed()) co_return;
  // The same pending form a fresh pick has, so the upload treats both alike.
  const ImageUploadModel again{std::nullopt, list[std::size_t(index)].localPath, true};
  list[std::size_t(index)] = again;
  setState(std::move(list));
  co_await uploadImages({again});
}

QCoro::Task<> ImageUploadController::uploadImages(std::vector<ImageUploadModel> batch) {
  if (batch.empty()) co_return;
  const auto self = this->self<ImageUploadController>();
  QStringList paths;
  for (const auto& m : batch) paths << m.localPath;
  std::exception_ptr error;
  std::optional<std::vector<std::int64_t>> ids;
  try {
    // Read on a worker; the files go as they are.
    auto parts = co_await readMultipartFileParts(paths);
    if (!mounted()) co_return;
    auto tickets = ref().read(ticketControllerProvider.notifier());
    ids = co_await tickets->uploadImage(std::move(parts));
  } catch (...) {
    // Only kept here; it is reported after the mounted() check, as ref() is needed for that.
    error = std::current_exception();
  }
  if (!mounted()) co_return;
  if (error) {
    const auto failure = InfraFailure::unexpected(ErrorValue(error));
    logger().error("Exception uploading images", failure);
    showFailureToast(failure, *ref().read(translationsProvider));
    for (const auto& path : paths) updateModelStatus(path, std::nullopt);
    co_return;
  }
  // Ids belong to paths by position. For three paths and the ids 7 and 8, the third path gets no
  // id.
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (ids && i < qsizetype(ids->size()))
      updateModelStatus(paths[i], (*ids)[std::size_t(i)]);
    else
      updateModelStatus(paths[i], std::nullopt);
  }
}

void ImageUploadController::updateModelStatus(const QString& path, std::optional<std::int64_t> id) {
  auto list = state();
  bool changed = false;
  for (auto& m : list) {
    if (m.localPath != path) continue;
    // Without a new id the entry keeps the one it may already have; either way it is no longer
    // pending.
    m = ImageUploadModel{id ? id : m.backendAssetsID, path, false};
    changed = true;
  }
  if (changed) setState(std::move(list));
}

const NotifierProvider<ImageUploadController> imageUploadControllerProvider("imageUploadControllerProvider",
                                                                            Lifetime::autoDispose);

}  // namespace zorva
