/*
 * Lays out one upload state in a single pass: the constructor picks the text, the optional retry
 * icon, the details link and the bar from its arguments. Nothing here changes them later, so a new
 * status or progress takes a new card. The bar's value comes from
 * DiagnosticUploadSection::progressFor, and without one the bar keeps itself moving with its own
 * timer.
 */
#include "feature/ticket/presentation/diagnostic/diagnostic_upload_status_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/button/qelt_icon_button.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {

// Plain text keeps any markup in the text from being interpreted, and clicks pass through to the
// widget beneath.
QLabel* cardLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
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
    // Only a bar without a value needs a timer; it ticks about every 16 ms for as long as the bar
    // lives.
    if (!value_) startTimer(16);
  }

 protected:
  void timerEvent(QTimerEvent*) override {
    // Dropping the whole part keeps the phase from 0 up to but not including 1: 0.99 becomes 1.01
    // and then 0.01. One sweep takes about 50 ticks, or 0.8 s.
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
      // At zero only the track shows; at 0.5 a bar 200 wide is filled up to 100.
      if (*value_ > 0) p.drawRoundedRect(QRectF(0, 0, r.width() * *value_, r.height()), 4, 4);
    } else {
      const double w = r.width() * 0.3;
      // The segment enters from beyond the left edge and leaves past the right one, so the wrap of
      // the phase is not seen. With a width of 100 it is 30 wide and starts at -30 for phase 0 and
      // at 35 for phase 0.5.
      p.drawRoundedRect(QRectF((r.width() + w) * phase_ - w, 0, w, r.height()), 4, 4);
    }
  }

 private:
  std::optional<double> value_;
  bool failed_;
  double phase_ = 0;
};

}  // namespace

DiagnosticUploadStatusCard::DiagnosticUploadStatusCard(const DiagnosticUploadCopy& copy,
                                                       DiagnosticUploadPresentationStatus status,
                                                       std::optional<double> progress,
                                                       std::function<void()> onViewDetails,
                                                       std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
  const auto& c = colorsOf(this);
  setObjectName(QStringLiteral("diagnostic_upload_card"));
  auto* cardColumn = new QVBoxLayout(this);
  cardColumn->setContentsMargins(12, 10, 12, 12);
  cardColumn->setSpacing(8);
  auto* line = new QHBoxLayout();
  line->setSpacing(4);
  // Stays empty for any status not matched below, such as idle.
  QString text;
  if (status == DiagnosticUploadPresentationStatus::uploading) text = copy.uploading;
  if (status == DiagnosticUploadPresentationStatus::completed) text = copy.completed;
  if (status == DiagnosticUploadPresentationStatus::failed) text = copy.failed;
  auto* statusText = cardLabel(text, textOf(this).caption, c.textPrimary, this);
  statusText->setObjectName(QStringLiteral("diagnostic_upload_status"));
  line->addWidget(statusText);
  // A failure without a retry callback shows the text alone, not a dead icon.
  if (status == DiagnosticUploadPresentationStatus::failed && onRetry) {
    QeltIconButtonParams rp;
    rp.child.image = assets::svg::resend;
    rp.backgroundColor = Qt::transparent;
    rp.padding = ui::ZorvaInsets{};
    rp.onTap = onRetry;
    auto* retry = new QeltIconButton(rp, this);
    retry->setObjectName(QStringLiteral("diagnostic_upload_retry"));
    retry->setAccessibleName(copy.retry);
    retry->setToolTip(copy.retry);
    line->addWidget(retry);
  }
  line->addStretch(1);
  // The link exists only to emit linkActivated; its target is not opened. Both values go into one
  // arg call, so a percent marker inside the translation is not replaced in turn. The colour is
  // fixed in the markup when the card is built.
  auto* details = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:%1\">%2</a>")
                                 .arg(c.blue500.name(), copy.viewDetails.toHtmlEscaped()),
                             this);
  // Markup of our own; the only outside part (a translation) is escaped.
  details->setTextFormat(Qt::RichText);
  details->setObjectName(QStringLiteral("diagnostic_upload_view_details"));
  details->setFont(textOf(this).caption.font());
  details->setAccessibleName(copy.viewDetails);
  // The lambda outlives the constructor, so it holds its own copy of the callback rather than a
  // reference to the parameter.
  auto onView = onViewDetails;
  connect(details, &QLabel::linkActivated, details, [onView] {
    if (onView) onView();
  });
  line->addWidget(details);
  cardColumn->addLayout(line);
  cardColumn->addWidget(new UploadBar(DiagnosticUploadSection::progressFor(status, progress),
                                      status == DiagnosticUploadPresentationStatus::failed, this));
}

void DiagnosticUploadStatusCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colorsOf(this).backgroundGrey);
  p.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace zorva
