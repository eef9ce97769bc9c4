#pragma once
// The avatar editors' output: the crop written as avatar_<ms>.jpg or .gif in
// the app's temporary folder, off the UI thread.
#include <QString>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/util/crop_editor_helper.h"

namespace zorva {

class ProviderContainer;

// "avatar_" + ms + ".jpg" for a still picture, ".gif" for an animated one.
QString avatarFileName(qint64 msSinceEpoch, LocalImageType type);

// Crops, writes and checks the file; throws when any step fails (a missing
// file with "Cropped avatar file was not created").
QCoro::Task<QString> writeCroppedAvatar(CropEditorState state, QString tempDir);

// The app's temporary folder, when the directories are loaded.
QString avatarTempDir(ProviderContainer& container);

// Whether an editor may open `path`: only a picture inside the temporary
// folder, where the picker's copy lies. A location may name any path.
bool avatarSourceAllowed(ProviderContainer& container, const QString& path);

}  // namespace zorva
