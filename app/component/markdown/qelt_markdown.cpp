/*
 * Parses the markdown once, at construction, and hands the blocks with style, spacing and padding
 * to a single ListItemSpacingMarkdown child that fills the widget. There is no way to set new text
 * later; a changed document needs a new widget. Size questions go to that child, and tapped links
 * go through launchUrl.
 */
#include "component/markdown/qelt_markdown.h"

#include <QVBoxLayout>

#include "component/markdown/list_item_spacing_markdown.h"
#include "component/markdown/markdown_blocks.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "core/util/uri_utils.h"
#include "platform/async/detached_task.h"
#include "platform/os/url_launcher.h"

namespace zorva {
namespace {

constexpr double kDefaultBottomPadding = 70;

// Takes both arguments by value so they live in the coroutine's frame after launchUrl has
// returned.
QCoro::Task<> launchParsed(QUrl url, std::shared_ptr<UrlLauncher> launcher) {
  co_await UriUtils::tryLaunch(std::move(url), std::move(launcher));
}

}  // namespace

QeltMarkdown::QeltMarkdown(QeltMarkdownParams params, QWidget* parent) : QWidget(parent) {
  setObjectName("qelt_markdown");
  const QWidget* themed = parent ? parent : this;
  ListItemSpacingMarkdownParams p;
  p.blocks = parseMarkdown(params.data);
  p.styleSheet = params.styleSheet ? *params.styleSheet : MarkdownStyleConfig::getStyleSheet(themed);
  p.blockSpacing = p.styleSheet.blockSpacing;
  p.listItemSpacing = spacingOf(themed).xs;
  // Only an absent padding gets the default; explicit zero insets leave no space below.
  p.padding = params.padding.value_or(ui::ZorvaInsets{0, 0, 0, kDefaultBottomPadding});
  p.shrinkWrap = params.shrinkWrap;
  std::shared_ptr<UrlLauncher> launcher = params.launcher ? params.launcher : platformUrlLauncher();
  // Captures the launcher and not this widget, so the callback does not depend on the widget's
  // lifetime.
  p.onTapLink = [launcher](const QString& target) { launchUrl(target, launcher); };
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  document_ = new ListItemSpacingMarkdown(std::move(p), this);
  l->addWidget(document_);
}

void QeltMarkdown::launchUrl(const QString& target, std::shared_ptr<UrlLauncher> launcher) {
  static const Logger logger("QeltMarkdown");
  const QUrl url(target, QUrl::StrictMode);
  // A relative target such as "docs/page.md" is a valid URL but has no scheme, so it ends here
  // with a warning.
  if (!url.isValid() || url.scheme().isEmpty()) {
    logger.warning("link target is not an address: " + url.errorString());
    return;
  }
  startTask("qelt_markdown: launchParsed", launchParsed(url, std::move(launcher)));
}

bool QeltMarkdown::hasHeightForWidth() const { return document_->hasHeightForWidth(); }
int QeltMarkdown::heightForWidth(int w) const { return document_->heightForWidth(w); }
QSize QeltMarkdown::sizeHint() const { return document_->sizeHint(); }

}  // namespace zorva
