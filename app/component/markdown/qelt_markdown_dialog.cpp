/*
 * Builds a modal whose content is a watched document and whose action is a close button. The
 * watcher is made first because the modal takes it as content, so the builder must cope with a
 * modal that does not exist yet. Loading and error states sit in boxes of fixed height, while a
 * text is sized to its content and followed by a queued request for the modal to measure itself
 * again. The modal's own close and the button run the same callback.
 */
#include "component/markdown/qelt_markdown_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "component/markdown/markdown_document_watcher.h"
#include "component/markdown/qelt_markdown.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_button.h"
#include "components/modal/zorva_modal.h"
#include "core/theme/theme_accessor.h"

namespace zorva {
namespace {

constexpr int kDialogStateHeight = 160;
constexpr int kCloseActionWidth = 88;

// The dialog's document reads like the modal's own text.
MarkdownStyleSheet policyStyleSheet(const QWidget* context) {
  // Starts from the shared sheet and overrides only body-like styles; headings, links, code and
  // boxes stay as they are there.
  MarkdownStyleSheet s = MarkdownStyleConfig::getStyleSheet(context);
  const auto& text = textOf(context);
  const auto& colors = colorsOf(context);
  const AppTextStyle base = text.body.withWeight(500).withColor(colors.textSecondary);
  s.p = base;
  s.listBullet = base;
  s.tableBody = base;
  s.blockquote = base;
  s.em = base;
  s.strong = base.withColor(colors.textPrimary).withWeight(600);
  s.del = base;
  return s;
}

// The child may come without a parent: adding it to the box's layout makes the box its parent,
// which then deletes it. The fixed height gives the loading and error states the same size.
QWidget* fixedStateBox(QWidget* child, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedHeight(kDialogStateHeight);
  auto* l = new QVBoxLayout(box);
  l->addWidget(child, 0, Qt::AlignCenter);
  return box;
}

}  // namespace

QString QeltMarkdownDialog::removeDocumentTitle(const QString& text) {
  // Without the multiline option "^" is the start of the text only.
  static const QRegularExpression title(QStringLiteral("^\\x{FEFF}?[ \\t]*#[ \\t]+[^\\r\\n]*(?:\\r?\\n)+"));
  QString out = text;
  const QRegularExpressionMatch m = title.match(out);
  if (m.hasMatch()) out.remove(m.capturedStart(), m.capturedLength());
  return out;
}

QeltMarkdownDialog::QeltMarkdownDialog(ProviderContainer& container, QString title,
                                       const FutureProvider<QString>& documentProvider,
                                       std::function<void()> onClose, QString closeLabel, QWidget* parent)
    : QWidget(parent) {
  setObjectName("policy_document_dialog.frame");
  const QWidget* themed = parent ? parent : this;
  const auto& text = textOf(themed);
  const auto& colors = colorsOf(themed);

  // Made without a parent, since the modal receives it as content below. The builder captures this
  // to read modal_ at the time of each call, not its value now.
  watcher_ = new MarkdownDocumentWatcher(
      container, documentProvider,
      [this](const AsyncValue<QString>& state, QWidget* parent) -> QWidget* {
        // Checked before the error, so a retry that still carries the last error shows the
        // spinner.
        if (state.isLoading()) {
          auto* spinner = new RotatingSpinner(32, 32, colorsOf(parent).purple500, 3, true);
          QWidget* box = fixedStateBox(spinner, parent);
          box->setObjectName("policy_document_dialog.loading");
          return box;
        }
        if (state.hasError()) {
          auto* label = new QLabel(MarkdownDocumentWatcher::errorText(*state.errorOrNull()));
          // Keeps markup characters in an error message literal instead of letting the label
          // detect rich text.
          label->setTextFormat(Qt::PlainText);
          label->setWordWrap(true);
          label->setAlignment(Qt::AlignCenter);
          label->setFont(textOf(parent).body.withWeight(500).font());
          QWidget* box = fixedStateBox(label, parent);
          box->setObjectName("policy_document_dialog.error");
          return box;
        }
        QeltMarkdownParams p;
        p.data = removeDocumentTitle(state.valueOrNull() ? *state.valueOrNull() : QString());
        p.shrinkWrap = true;
        // Empty insets, not an absent padding, which would add the default space at the bottom.
        p.padding = ui::ZorvaInsets{};
        p.styleSheet = policyStyleSheet(parent);
        auto* view = new QeltMarkdown(p, parent);
        // modal_ is null while the constructor has not yet made the modal. The call is queued
        // because the watcher adds this view to its layout only after the builder returns, so
        // measuring now would miss it. The QPointer covers a modal destroyed before the call runs.
        if (modal_) QMetaObject::invokeMethod(modal_, [m = QPointer<ui::ZorvaModal>(modal_)] {
            if (m) m->updateSize();
          }, Qt::QueuedConnection);
        return view;
      });

  ui::ZorvaButtonParams close;
  close.label = closeLabel;
  close.semanticLabel = closeLabel;
  close.variant = ui::ZorvaButtonVariant::outlined;
  close.size = ui::ZorvaButtonSize::large;
  close.width = kCloseActionWidth;
  close.minWidth = kCloseActionWidth;
  close.textStyle = text.title.withWeight(600).withColor(colors.textPrimary);
  close.backgroundColor = colors.white;
  close.hoverBackgroundColor = colors.backgroundGrey;
  close.pressedBackgroundColor = colors.border;
  close.foregroundColor = colors.textPrimary;
  close.hoverForegroundColor = colors.textPrimary;
  close.pressedForegroundColor = colors.textPrimary;
  close.border = ui::ZorvaBorder{colors.border, 1};
  // Copied here because the modal's parameters take the original by move further down; swapping
  // the two would leave the button with a moved-from callback.
  close.onPressed = onClose;
  closeAction_ = new ui::ZorvaButton(close);
  closeAction_->setObjectName("policy_document_dialog.close_action");
  closeAction_->setAccessibleName(closeLabel);

  ui::ZorvaModalParams m;
  m.title = std::move(title);
  m.content = watcher_;
  m.primaryAction = closeAction_;
  m.onClose = std::move(onClose);
  m.size = ui::ZorvaModalSize::large;
  m.closeLabel = closeLabel;
  // From here on the builder finds the modal and queues its own measuring for each new text.
  modal_ = new ui::ZorvaModal(std::move(m), this);
  modal_->setObjectName("policy_document_dialog");
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Centred at its own size instead of stretched over the frame.
  l->addWidget(modal_, 0, Qt::AlignCenter);
  // A document that arrived while the modal was made measures again now.
  QMetaObject::invokeMethod(
      modal_, [m = QPointer<ui::ZorvaModal>(modal_)] {
        if (m) m->updateSize();
      },
      Qt::QueuedConnection);
}

}  // namespace zorva
