/*
 * Builds the whole list once in the constructor, from the title down to the last row. Each row is
 * an InkResponse that passes its own copy of an item to the shared tap callback, so new items need
 * a new section.
 */
#include "feature/ticket/presentation/diagnostic/ticket_diagnostic_attachments_section.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/ticket/presentation/diagnostic/ink_response.h"

namespace zorva {

namespace {

QLabel* attachmentsText(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent, {.wordWrap = true, .plainText = true});
}

}  // namespace

TicketDiagnosticAttachmentsSection::TicketDiagnosticAttachmentsSection(
    TicketDiagnosticAttachmentsSectionParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName(QStringLiteral("diagnostic_attachments_section"));
  const auto& c = colorsOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* title = attachmentsText(p_.title, textOf(this).subtitle, c.textPrimary, this);
  title->setObjectName(QStringLiteral("diagnostic_attachments_title"));
  column->addWidget(title);
  column->addSpacing(8);
  // With no items the build ends here and rows() stays empty.
  if (p_.items.empty()) {
    auto* empty = attachmentsText(p_.emptyText, textOf(this).body, c.textTertiary, this);
    empty->setObjectName(QStringLiteral("diagnostic_attachments_empty"));
    column->addWidget(empty);
    return;
  }
  for (std::size_t i = 0; i < p_.items.size(); ++i) {
    // The gap goes between rows only: three rows get two gaps, 16 in total.
    if (i > 0) column->addSpacing(kRowGap);
    const auto item = p_.items[i];
    auto onTap = p_.onItemTap;
    // Item and callback are captured by value, so the row does not depend on the loop's locals.
    auto* row = new InkResponse([onTap, item] {
      if (onTap) onTap(item);
    }, this);
    row->setObjectName(QStringLiteral("diagnostic_attachment_%1").arg(item.id));
    row->setAccessibleName(item.label);
    auto* line = new QVBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    auto* label = attachmentsText(item.label, textOf(this).body, c.textPrimary, row);
    // The label covers most of the row; without this it could take the mouse events the row needs
    // for its tap.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(label);
    column->addWidget(row);
    rows_ << row;
  }
}

}  // namespace zorva
