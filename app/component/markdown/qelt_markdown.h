#pragma once
// The markdown view of every document frame: the application's style sheet,
// selectable text, the shared scroll engine, and links opened through the
// URL launcher when it can open them.
#include <QWidget>
#include <memory>
#include <optional>

#include "component/markdown/markdown_style_config.h"
#include "foundation/theme/zorva_values.h"

namespace zorva {

class UrlLauncher;
class ListItemSpacingMarkdown;

struct QeltMarkdownParams {
  QString data;
  // 70 below the content when absent.
  std::optional<ui::ZorvaInsets> padding;
  // Sized to the content inside another scrolling container.
  bool shrinkWrap = false;
  std::optional<MarkdownStyleSheet> styleSheet;
  // The platform's launcher when absent.
  std::shared_ptr<UrlLauncher> launcher;
};

class QeltMarkdown : public QWidget {
 public:
  explicit QeltMarkdown(QeltMarkdownParams params, QWidget* parent = nullptr);

  ListItemSpacingMarkdown* document() const { return document_; }

  // Opens a link's target: parse, ask the launcher, open. An unparsable
  // target opens nothing and logs a warning.
  static void launchUrl(const QString& target, std::shared_ptr<UrlLauncher> launcher);

  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 private:
  ListItemSpacingMarkdown* document_ = nullptr;
};

}  // namespace zorva
