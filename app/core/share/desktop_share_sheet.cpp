/*
 * Shares text through a small dialog with a Copy button, and files by copying them to a place the
 * user picks. Both paths check their input first, then suspend while the user decides, and report
 * the outcome as success, dismissed or unavailable. The file path asks for its target through a
 * replaceable chooser, which defaults to a Qt file dialog, and does the copying on a worker
 * thread.
 */
#include "core/share/desktop_share_sheet.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include "components/button/zorva_text_button.h"
#include "core/dialog/dialog_parts.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/share/share_sheet_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"
#include "platform/state/provider_container.h"
#include "platform/ui/dialog_route.h"

namespace zorva {
namespace {

constexpr int kShareCardWidth = 320;

// The suggested path selects the mode: empty asks for an existing folder, anything else asks for a
// file to save as. The function suspends on the finished signal instead of running a nested event
// loop.
QCoro::Task<std::optional<QString>> chooseWithFileDialog(QWidget* context, QString title, QString suggestedPath) {
  // Closing deletes the dialog, and so does destroying its parent window, so a plain pointer could
  // dangle across the wait below.
  QPointer<QFileDialog> dialog = new QFileDialog(context ? context->window() : nullptr, title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (suggestedPath.isEmpty()) {
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(suggestedPath);
  }
  dialog->open();
  const int code = co_await qCoro(dialog.data(), &QFileDialog::finished);
  // The null test comes first because the dialog may be gone by now. Deletion on close is deferred
  // to the event loop, so after a normal finish the selection can still be read here.
  if (!dialog || code != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
  co_return dialog->selectedFiles().constFirst();
}

QString downloadsFolder() {
  const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return d.isEmpty() ? QDir::homePath() : d;
}

}  // namespace

// An empty chooser is replaced by the file dialog, so chooser_ can be called without a check. The
// container is held by reference and must outlive this object.
DesktopShareSheet::DesktopShareSheet(ProviderContainer& container, SavePathChooser chooser)
    : container_(container), chooser_(chooser ? std::move(chooser) : SavePathChooser(chooseWithFileDialog)) {}

QCoro::Task<ShareResult> DesktopShareSheet::shareText(QWidget* context, QString text) {
  if (!context || !routeHostFor(context, true)) co_return shareResultOf(ShareResultStatus::unavailable);
  const auto t = container_.read(translationsProvider);
  const QeltColorSystem& colors = colorsOf(context);
  const QeltSpacing& spacing = spacingOf(context);
  const AppTextTheme& textTheme = textOf(context);
  const QeltRadius& radius = radiusOf(context);
  DialogRouteOptions options;
  options.barrierColor = colors.black;
  options.barrierColor.setAlphaF(0.3);
  const QString title = t->text("pages.share.title");
  const QString copy = t->text("pages.share.copy");
  const QString close = t->text("pages.share.close");
  // Captures by reference work here because this coroutine's frame keeps the locals alive until
  // the dialog's result arrives.
  auto build = [&](ui::ZorvaDialogRoute* route) -> QWidget* {
    auto* card = new DialogCard(colors.white, radius.lg);
    card->setObjectName("share_sheet");
    card->setAccessibleName(title);
    card->setFixedWidth(kShareCardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* body = new QVBoxLayout();
    body->setContentsMargins(int(spacing.xl), int(spacing.xxl), int(spacing.xl), int(spacing.xl));
    body->setSpacing(int(spacing.md));
    auto* titleLabel = dialogText(title, textTheme.title, colors.textPrimary);
    titleLabel->setObjectName("share_sheet.title");
    // A link has no spaces to wrap at: its middle gives way; Copy takes it whole.
    const int textWidth = kShareCardWidth - 2 * int(spacing.xl);
    // Text containing a space is shown whole, while an unbroken string is elided to the card's
    // inner width. With spacing.xl at 20, for instance, that is 320 - 2 * 20 = 280 pixels.
    const QString shown =
        text.contains(' ') ? text : QFontMetrics(textTheme.body.font()).elidedText(text, Qt::ElideMiddle, textWidth);
    auto* shared = dialogText(shown, textTheme.body, colors.textSecondary);
    shared->setObjectName("share_sheet.text");
    shared->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Screen readers get the full text even when the label shows a shortened one.
    shared->setAccessibleName(text);
    body->addWidget(titleLabel);
    body->addWidget(shared);
    column->addLayout(body);
    column->addWidget(new DialogHairline(Qt::Horizontal, colors.border));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* closeButton = dialogButton(close, colors.textSecondary, textTheme.title, [route] { route->pop(false); });
    closeButton->setObjectName("share_sheet.close");
    // The handler outlives the build call, so it takes route and text by value. It copies the
    // original text, not the elided form, and the popped true is what later becomes success.
    auto* copyButton = dialogButton(copy, colors.purple500, textTheme.title, [route, text] {
      if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
      route->pop(true);
    });
    copyButton->setObjectName("share_sheet.copy");
    row->addWidget(closeButton, 1);
    row->addWidget(copyButton, 1);
    column->addLayout(row);
    return card;
  };
  const auto copied = co_await showDialogRoute<bool>(context, build, options);
  // A dialog that ends without a value, or with false from Close, counts as dismissed.
  co_return shareResultOf(copied.value_or(false) ? ShareResultStatus::success : ShareResultStatus::dismissed);
}

QCoro::Task<ShareResult> DesktopShareSheet::shareFiles(QWidget* context, std::vector<ShareFile> files) {
  if (files.empty()) co_return shareResultOf(ShareResultStatus::unavailable);
  // All sources are checked before the user is asked, so a missing file or a folder ends the share
  // before anything is copied.
  for (const ShareFile& f : files) {
    if (!QFileInfo(f.path).isFile()) co_return shareResultOf(ShareResultStatus::unavailable);
  }
  const auto t = container_.read(translationsProvider);
  const QString title = t->text("pages.share.saveTitle");
  // Keeps just the last path component: "../a/report.pdf" gives "report.pdf". A name such as
  // "docs/" has none, so the source file's own name is used.
  auto nameOf = [](const ShareFile& f) {
    const QString shown = QFileInfo(f.name).fileName();  // a display name never picks a folder
    return shown.isEmpty() ? QFileInfo(f.path).fileName() : shown;
  };
  const bool single = files.size() == 1;
  const QString suggested = single ? QDir(downloadsFolder()).filePath(nameOf(files.front())) : QString();
  const auto chosen = co_await chooser_(context, title, suggested);
  if (!chosen || chosen->isEmpty()) co_return shareResultOf(ShareResultStatus::dismissed);
  for (const ShareFile& f : files) {
    // For one file the choice is the complete target path; for several it is the folder that each
    // name is appended to.
    const QString target = single ? *chosen : QDir(*chosen).filePath(nameOf(f));
    // Saving a file onto itself must be skipped: copyFile removes the target first, which here
    // would delete the source.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(f.path).absoluteFilePath()) continue;
    // The first failure ends the loop. Files already copied stay in place, although the result is
    // unavailable.
    if (!co_await copyFile(f.path, target)) {
      static const Logger log(QStringLiteral("share"));
      log.warning(QStringLiteral("Could not save a shared file"));
      co_return shareResultOf(ShareResultStatus::unavailable);
    }
  }
  co_return shareResultOf(ShareResultStatus::success);
}

QCoro::Task<bool> DesktopShareSheet::copyFile(QString from, QString to) {
  co_return co_await QtConcurrent::run([from, to] {
    // QFile::copy refuses to overwrite, so an existing target is removed first, and a failed
    // removal ends the copy.
    if (QFileInfo::exists(to) && !QFile::remove(to)) return false;
    return QFile::copy(from, to);
  });
}

const Provider<std::shared_ptr<ShareSheet>> shareSheetProvider(
    "shareSheetProvider", [](Ref ref) -> std::shared_ptr<ShareSheet> {
      return std::make_shared<DesktopShareSheet>(ref.container());
    });

}  // namespace zorva
