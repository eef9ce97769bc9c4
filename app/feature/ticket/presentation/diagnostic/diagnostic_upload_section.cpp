#include "feature/ticket/presentation/diagnostic/diagnostic_upload_section.h"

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

// 8 high, rounded ends; indeterminate without a value.
class UploadBar : public QWidget {
 public:
  UploadBar(std::optional<double> value, bool failed, QWidget* parent)
      : QWidget(parent), value_(value), failed_(failed) {
    setObjectName(QStringLiteral("diagnostic_upload_bar"));
    setFixedHeight(8);
    if (!value_) startTimer(16);
  }
  std::optional<double> value() const { return value_; }

 protected:
  void timerEvent(QTimerEvent*) override {
    phase_ = (phase_ + 0.02) - int(phase_ + 0.02);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(c.border);
    p.drawRoundedRect(r, 4, 4);
    p.setBrush(failed_ ? c.red500 : c.purple500);
    if (value_) {
      if (*value_ > 0) p.drawRoundedRect(QRectF(0, 0, r.width() * *value_, r.height()), 4, 4);
    } else {
      const double w = r.width() * 0.3;
      p.drawRoundedRect(QRectF((r.width() + w) * phase_ - w, 0, w, r.height()), 4, 4);
    }
  }

 private:
  std::optional<double> value_;
  bool failed_;
  double phase_ = 0;
};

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
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("diagnostic_upload_card"));
    auto* cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(12, 10, 12, 12);
    cardColumn->setSpacing(8);
    auto* status = new QHBoxLayout();
    status->setSpacing(4);
    QString text;
    if (p_.status == DiagnosticUploadPresentationStatus::uploading) text = p_.copy.uploading;
    if (p_.status == DiagnosticUploadPresentationStatus::completed) text = p_.copy.completed;
    if (p_.status == DiagnosticUploadPresentationStatus::failed) text = p_.copy.failed;
    auto* statusText = sectionLabel(text, textOf(this).caption, c.textPrimary, card_);
    statusText->setObjectName(QStringLiteral("diagnostic_upload_status"));
    status->addWidget(statusText);
    if (p_.status == DiagnosticUploadPresentationStatus::failed && p_.onRetry) {
      QeltIconButtonParams rp;
      rp.child.image = assets::svg::resend;
      rp.backgroundColor = Qt::transparent;
      rp.padding = ui::ZorvaInsets{};
      rp.onTap = p_.onRetry;
      auto* retry = new QeltIconButton(rp, card_);
      retry->setObjectName(QStringLiteral("diagnostic_upload_retry"));
      retry->setAccessibleName(p_.copy.retry);
      retry->setToolTip(p_.copy.retry);
      status->addWidget(retry);
    }
    status->addStretch(1);
    auto* details = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:%1\">%2</a>")
                                   .arg(c.blue500.name(), p_.copy.viewDetails.toHtmlEscaped()),
                               card_);
    details->setObjectName(QStringLiteral("diagnostic_upload_view_details"));
    details->setFont(textOf(this).caption.font());
    details->setAccessibleName(p_.copy.viewDetails);
    auto onView = p_.onViewDetails;
    connect(details, &QLabel::linkActivated, details, [onView] {
      if (onView) onView();
    });
    status->addWidget(details);
    cardColumn->addLayout(status);
    cardColumn->addWidget(new UploadBar(progressFor(p_.status, p_.progress),
                                        p_.status == DiagnosticUploadPresentationStatus::failed, card_));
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

void DiagnosticUploadSection::paintEvent(QPaintEvent*) {
  if (!card_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colorsOf(this).backgroundGrey);
  p.drawRoundedRect(QRectF(card_->geometry()), 8, 8);
}

}  // namespace zorva
