/*
 * Shows the diagnostic option as one tick box row, with a status card below it while the option is
 * ticked and the upload is not idle. The section handles mouse and keys for the whole row and only
 * reports the wanted value through onChanged; the code here does not flip its own tick. Two
 * helpers prepare what the card shows: one reduces the controller's statuses to the four that are
 * presented, the other settles the progress value for each of them.
 */
#include "feature/ticket/presentation/diagnostic/diagnostic_upload_section.h"

#include <algorithm>
#include "feature/ticket/presentation/diagnostic/diagnostic_upload_status_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

#include "component/button/qelt_icon_button.h"
#include "components/selection/zorva_checkbox.h"
#include "core/theme/theme_accessor.h"
#include "foundation/semantics/zorva_accessibility.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// A single-line label without wrapping that lets presses through to the widget behind it.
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

// Wrapped text of at most `maxLines` lines; what does not fit ends the last
// line with an ellipsis.
class ElidedLines : public QWidget {
 public:
  ElidedLines(QString text, const AppTextStyle& style, QColor color, int maxLines, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), color_(color), maxLines_(maxLines) {
    setFont(style.font());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask heightForWidth(), and wrapped text would get the
    // height of the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  // The lines as drawn at `width`.
  QStringList linesAt(int width) const {
    QStringList out;
    QTextLayout layout(text_, font());
    layout.beginLayout();
    const QFontMetrics fm(font());
    for (int i = 0; i < maxLines_; ++i) {
      QTextLine line = layout.createLine();
      // The text ran out before the limit; fewer lines are returned.
      if (!line.isValid()) break;
      line.setLineWidth(width);
      QString part = text_.mid(line.textStart(), line.textLength());
      // Applies to the last allowed line only, and only if text remains after it. simplified()
      // turns line breaks into spaces, so the remainder can be elided as a single line.
      if (i == maxLines_ - 1 && line.textStart() + line.textLength() < text_.size())
        part = fm.elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width);
      out << part.trimmed();
    }
    layout.endLayout();
    return out;
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override {
    // Reserves at least one line and never lays out at a width below 1, which a widget not yet
    // sized could pass in.
    return QFontMetrics(font()).lineSpacing() * std::max<qsizetype>(1, linesAt(std::max(1, w)).size());
  }
  QSize sizeHint() const override { return QSize(200, heightForWidth(200)); }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // The row's layout asks the height once; it follows the width here.
    const int h = heightForWidth(width());
    // setFixedHeight() causes another resize; the comparison ends that round once the height fits
    // the width.
    if (minimumHeight() != h || maximumHeight() != h) setFixedHeight(h);
  }
  QSize minimumSizeHint() const override { return QSize(40, QFontMetrics(font()).lineSpacing()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_);
    const QFontMetrics fm(font());
    // drawText() takes the baseline, so the first line starts one ascent below the top edge.
    int y = fm.ascent();
    for (const QString& line : linesAt(width())) {
      p.drawText(0, y, line);
      y += fm.lineSpacing();
    }
  }

 private:
  QString text_;
  QColor color_;
  int maxLines_;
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
    // Preparing, uploading and completing are all presented as uploading, and so would be a status
    // added later.
    default:
      return DiagnosticUploadPresentationStatus::uploading;
  }
}

DiagnosticUploadCopy DiagnosticUploadCopy::from(const Translations& t) {
  const auto& d = t.pages().ticket().diagnostic();
  // Matched to the fields by position, so the order here has to follow the struct.
  return {d.uploadTitle(), d.privacyDescription(), d.viewInfo(), d.uploading(), d.completed(), d.failed(), d.retry()};
}

// Completed and failed give a full bar and idle an empty one, whatever progress was passed. While
// uploading, an unknown progress stays none, and a value outside the range is clamped: 1.2 becomes
// 1.0.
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
  // Assistive tools see one tick box named by the title, not its pieces; set
  // before anything asks for the node, which is then kept.
  ui::installZorvaAccessibility();
  setProperty("zorvaRole", QStringLiteral("checkbox"));
  setProperty("zorvaChecked", p_.selected);
  setProperty("zorvaExcludeChildren", true);
  const auto& c = colorsOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  row_ = new QWidget(this);
  row_->setObjectName(QStringLiteral("diagnostic_upload_option"));
  // Presses pass through the row and its children, the box included, and arrive at the section, so
  // mouseReleaseEvent() is the one place where a click toggles.
  row_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* line = new QHBoxLayout(row_);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(12);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  texts->addWidget(sectionLabel(p_.copy.title, textOf(this).subtitle, c.textPrimary, row_));
  auto* description = new ElidedLines(p_.copy.description, textOf(this).caption, c.textTertiary, 2, row_);
  description->setObjectName(QStringLiteral("diagnostic_upload_description"));
  texts->addWidget(description);
  line->addLayout(texts, 1);
  ui::ZorvaCheckboxParams cp;
  cp.value = p_.selected;
  // The box's own value is ignored; toggle() derives the new one from p_.selected, so all inputs
  // agree.
  cp.onChanged = [this](bool) { toggle(); };
  auto* box = new ui::ZorvaCheckbox(cp, row_);
  // Keeps the row a single tab stop: the section takes the focus and the keys.
  box->setFocusPolicy(Qt::NoFocus);
  line->addWidget(box, 0, Qt::AlignVCenter);
  column->addWidget(row_);

  // The whole row is one checkable element.
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(p_.copy.title);
  // The whole description, where the row shows only two lines of it.
  setToolTip(p_.copy.description);
  setAccessibleDescription(p_.selected ? QStringLiteral("checked") : QStringLiteral("unchecked"));
  setProperty("checked", p_.selected);

  setCursor(Qt::PointingHandCursor);

  // Unticking leaves out the card even if the upload has a status to show.
  if (p_.selected && p_.status != DiagnosticUploadPresentationStatus::idle) {
    card_ = new DiagnosticUploadStatusCard(p_.copy, p_.status, p_.progress, p_.onViewDetails, p_.onRetry, this);
    column->addWidget(card_);
  }
}

// Reports the opposite of the current tick without storing it, so repeated calls on the same
// parameters ask for the same value.
void DiagnosticUploadSection::toggle() {
  if (p_.onChanged) p_.onChanged(!p_.selected);
}

void DiagnosticUploadSection::mouseReleaseEvent(QMouseEvent* e) {
  // Only a release inside the row counts: one on the card below, or after dragging off the row,
  // does not toggle.
  if (row_->geometry().contains(e->position().toPoint())) toggle();
}

void DiagnosticUploadSection::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    toggle();
    return;
  }
  // Other keys, such as Tab, keep their normal handling.
  QWidget::keyPressEvent(e);
}

// The section paints nothing itself; what is visible comes from its child widgets.
void DiagnosticUploadSection::paintEvent(QPaintEvent*) {}

}  // namespace zorva
