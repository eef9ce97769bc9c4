#include "feature/ticket/presentation/diagnostic/diagnostic_upload_section.h"

#include "feature/ticket/presentation/diagnostic/diagnostic_upload_status_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "components/selection/zorva_checkbox.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "view/component/button/qelt_icon_button.h"

namespace zorva {

namespace {

QLabel* sectionLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(style.font());
  label->setTextFormat(Qt::PlainText);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

DiagnosticUploadPresentationStatus presentationStatusOf(TicketDiagnosticUploadStatus status) {
  switch (status) {
    case TicketDiagnosticUploadStatus::idle:
      return DiagnosticUploadPresentationStatus::idle;
    case TicketDiagnosticUploadStatus::completed:
      return DiagnosticUploadPresentationStatus::completed;
    case TicketDiagnosticUploadStatus::failed:
      return DiagnosticUploadPresentationStatus::failed;
    default:
      return DiagnosticUploadPresentationStatus::uploading;
  }
}

DiagnosticUploadCopy DiagnosticUploadCopy::from(const Translations& t) {
  const auto& d = t.pages().ticket().diagnostic();
  return {d.uploadTitle(), d.privacyDescription(), d.viewInfo(), d.uploading(), d.completed(), d.failed(), d.retry()};
}

std::optional<double> DiagnosticUploadSection::progressFor(DiagnosticUploadPresentationStatus s,
                                                           std::optional<double> progress) {
  switch (s) {
    case DiagnosticUploadPresentationStatus::completed:
    case DiagnosticUploadPresentationStatus::failed:
      return 1.0;
    case DiagnosticUploadPresentationStatus::idle:
      return 0.0;
    case DiagnosticUploadPresentationStatus::uploading:
      break;
  }
  if (!progress) return std::nullopt;
  return std::clamp(*progress, 0.0, 1.0);
}

DiagnosticUploadSection::DiagnosticUploadSection(DiagnosticUploadSectionParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName(QStringLiteral("diagnostic_upload_section"));
  const auto& c = colorsOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  row_ = new QWidget(this);
  row_->setObjectName(QStringLiteral("diagnostic_upload_option"));
  row_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* line = new QHBoxLayout(row_);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(12);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  texts->addWidget(sectionLabel(p_.copy.title, textOf(this).subtitle, c.textPrimary, row_));
  auto* description = sectionLabel(p_.copy.description, textOf(this).caption, c.textTertiary, row_);
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Two lines at most.
  description->setFixedHeight(description->fontMetrics().lineSpacing() * 2);
  texts->addWidget(description);
  line->addLayout(texts, 1);
  ui::ZorvaCheckboxParams cp;
  cp.value = p_.selected;
  cp.onChanged = [this](bool) { toggle(); };
  auto* box = new ui::ZorvaCheckbox(cp, row_);
  box->setFocusPolicy(Qt::NoFocus);
  line->addWidget(box, 0, Qt::AlignVCenter);
  column->addWidget(row_);

  // The whole row is one checkable element.
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(p_.copy.title);
  setAccessibleDescription(p_.selected ? QStringLiteral("checked") : QStringLiteral("unchecked"));
  setProperty("checked", p_.selected);
  setCursor(Qt::PointingHandCursor);

  if (p_.selected && p_.status != DiagnosticUploadPresentationStatus::idle) {
    card_ = new DiagnosticUploadStatusCard(p_.copy, p_.status, p_.progress, p_.onViewDetails, p_.onRetry, this);
    column->addWidget(card_);
  }
}

void DiagnosticUploadSection::toggle() {
  if (p_.onChanged) p_.onChanged(!p_.selected);
}

void DiagnosticUploadSection::mouseReleaseEvent(QMouseEvent* e) {
  if (row_->geometry().contains(e->position().toPoint())) toggle();
}

void DiagnosticUploadSection::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    toggle();
    return;
  }
  QWidget::keyPressEvent(e);
}

void DiagnosticUploadSection::paintEvent(QPaintEvent*) {}

}  // namespace zorva
