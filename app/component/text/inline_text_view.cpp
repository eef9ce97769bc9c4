/*
 * Lays several styled spans out as one wrapped paragraph and makes those with an action tappable.
 * The constructor joins the texts and records each span's start; formatting, hit testing and
 * painting convert between spans and character positions through that table. Painting and hit
 * testing share layout_, so a new width, alignment or pressed span must go through relayout(),
 * while measuring builds temporary layouts. A press stores the span in downSpan_, and the release
 * runs the action only on that same span.
 */
#include "component/text/inline_text_view.h"

#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <cmath>

#include "component/button/haptic_tap.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

TextSpan animatedTextSpan(QString text, AppTextStyle style, AppTextStyle pressedStyle,
                          std::function<void()> onTap) {
  return TextSpan{std::move(text), std::move(style), std::move(pressedStyle), std::move(onTap)};
}

InlineTextView::InlineTextView(std::vector<TextSpan> spans, QWidget* parent)
    : QWidget(parent), spans_(std::move(spans)) {
  setObjectName("inline_text");
  // Without tracking, moves arrive only while a button is held, and the hand cursor would not
  // appear on hover.
  setMouseTracking(true);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  // The starts are offsets into the joined text: "See " and "terms" give 0 and 4.
  for (const auto& s : spans_) {
    starts_.push_back(static_cast<int>(text_.size()));
    text_ += s.text;
  }
  setAccessibleName(text_);
  relayout();
}

void InlineTextView::setAlignment(Qt::Alignment a) {
  align_ = a;
  relayout();
}

int InlineTextView::spanOfPosition(int pos) const {
  // Searching from the back finds the last start not past pos: with starts 0 and 4, position 3 is
  // in span 0 and position 5 in span 1.
  for (int i = static_cast<int>(starts_.size()) - 1; i >= 0; --i)
    if (pos >= starts_[i]) return i;
  return -1;
}

void InlineTextView::layoutText(QTextLayout& layout, double width) const {
  layout.setText(text_);
  QTextOption opt(align_);
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  QList<QTextLayout::FormatRange> formats;
  for (size_t i = 0; i < spans_.size(); ++i) {
    const auto& s = spans_[i];
    const AppTextStyle& st = static_cast<int>(i) == pressed_ && s.pressedStyle ? *s.pressedStyle : s.style;
    QTextCharFormat f;
    f.setFont(st.font());
    f.setForeground(st.color.value_or(Qt::black));
    f.setFontUnderline(st.underline.value_or(false));
    formats.push_back({starts_[i], static_cast<int>(s.text.size()), f});
  }
  layout.setFormats(formats);
  if (!spans_.empty()) layout.setFont(spans_.front().style.font());
  double lineHeight = 0;
  // The tallest span style sets the height for all lines, so mixed styles keep an even line
  // spacing.
  for (const auto& s : spans_) lineHeight = std::max(lineHeight, s.style.lineHeight());
  layout.beginLayout();
  double y = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1.0, width));
    // Fixed line height from the styles, the glyphs centred in it.
    const double h = std::max(lineHeight, line.height());
    // With a line height of 24 and a natural height of 18, the line is moved down by 3 and the
    // next one begins at 24.
    line.setPosition(QPointF(0, y + (h - line.height()) / 2));
    y += h;
  }
  layout.endLayout();
}

void InlineTextView::relayout() {
  // At width 0 the text would be wrapped to 1 px, so a very wide line stands in until there is a
  // real width.
  layoutText(layout_, width() > 0 ? width() : 10000);
  updateGeometry();
  update();
}

int InlineTextView::heightForWidth(int w) const {
  QTextLayout l;
  layoutText(l, w);
  double lineHeight = 0;
  for (const auto& s : spans_) lineHeight = std::max(lineHeight, s.style.lineHeight());
  return static_cast<int>(std::ceil(std::max(lineHeight, 1.0) * l.lineCount()));
}

QSize InlineTextView::sizeHint() const {
  QTextLayout l;
  // Wide enough to keep ordinary text from wrapping, so the first line's natural width is the
  // preferred width. The extra pixel below keeps rounding from wrapping the last word.
  layoutText(l, 100000);
  const double w = l.lineCount() ? l.lineAt(0).naturalTextWidth() : 0;
  return QSize(static_cast<int>(std::ceil(w)) + 1, heightForWidth(static_cast<int>(std::ceil(w)) + 1));
}

void InlineTextView::resizeEvent(QResizeEvent*) {
  relayout();
  // Layouts that do not ask heightForWidth still leave room for every line.
  const int h = heightForWidth(width());
  if (minimumHeight() != h) setMinimumHeight(h);
}

int InlineTextView::spanAt(QPointF p) const {
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    const QRectF r = line.rect();
    // line.rect() has the natural height only, so a point in the added spacing between two lines
    // hits nothing.
    if (p.y() < r.top() || p.y() >= r.bottom()) continue;
    // Only over the glyphs themselves, not the empty rest of the line.
    const double left = line.cursorToX(line.textStart());
    const double right = line.cursorToX(line.textStart() + line.textLength());
    if (p.x() < std::min(left, right) || p.x() >= std::max(left, right)) return -1;
    const int pos = line.xToCursor(p.x(), QTextLine::CursorOnCharacter);
    // The cursor position can be one past the line's last character, which may already belong to
    // the next span. The range is never empty here, since a line without width has returned -1
    // above.
    return spanOfPosition(std::clamp(pos, line.textStart(), line.textStart() + line.textLength() - 1));
  }
  return -1;
}

// Covers only the part of the span on the line where it begins: characters 10 to 30 on a line
// ending at 18 give the box of 10 to 18. The min and abs handle right-to-left text, where x1 lies
// left of x0.
QRectF InlineTextView::spanRect(int index) const {
  if (index < 0 || index >= static_cast<int>(spans_.size())) return {};
  const int pos = starts_[index];
  const QTextLine line = layout_.lineForTextPosition(pos);
  if (!line.isValid()) return {};
  const int end =
      std::min(pos + static_cast<int>(spans_[index].text.size()), line.textStart() + line.textLength());
  const double x0 = line.cursorToX(pos), x1 = line.cursorToX(end);
  return QRectF(std::min(x0, x1), line.y(), std::abs(x1 - x0), line.height());
}

void InlineTextView::setPressed(int span) {
  if (span == pressed_) return;
  pressed_ = span;
  // The pressed style is part of the layout's formats and may differ in font, so a repaint alone
  // would not show it.
  relayout();
}

void InlineTextView::mousePressEvent(QMouseEvent* e) {
  const int s = spanAt(e->position());
  if (e->button() != Qt::LeftButton || s < 0 || !spans_[s].onTap) {
    // An ignored press goes on to the parent, so plain text does not block what lies behind it.
    e->ignore();
    return;
  }
  downSpan_ = s;
  setPressed(s);
}

void InlineTextView::mouseMoveEvent(QMouseEvent* e) {
  const int s = spanAt(e->position());
  setCursor(s >= 0 && spans_[s].onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Dragged off the link: the press is cancelled.
  if (downSpan_ >= 0 && s != downSpan_) {
    downSpan_ = -1;
    setPressed(-1);
  }
}

void InlineTextView::mouseReleaseEvent(QMouseEvent* e) {
  const int s = spanAt(e->position());
  // The press is cleared before the early return and before the action, so no path leaves a span
  // pressed.
  const int down = std::exchange(downSpan_, -1);
  setPressed(-1);
  if (down < 0 || s != down) return;
  // The action may replace this view: the feedback does not need it.
  auto action = spans_[s].onTap;
  // Read before the action runs, because `this` may be gone afterwards; `action` is a copy for the
  // same reason, as spans_ would go with the view.
  ProviderContainer* scope = providerScopeOf(this);
  if (action) action();
  HapticTap::play(scope, HapticFeedbackType::lightImpact);
}

void InlineTextView::leaveEvent(QEvent*) {
  if (downSpan_ < 0) setPressed(-1);
}

// Shifts affect painting only: layout, size and hit testing keep the span at its unshifted place.
void InlineTextView::setSpanShift(int index, double dy) {
  if (index < 0 || index >= static_cast<int>(spans_.size())) return;
  shifts_.resize(spans_.size(), 0);
  shifts_[index] = dy;
  update();
}

double InlineTextView::spanShift(int index) const {
  return index >= 0 && index < static_cast<int>(shifts_.size()) ? shifts_[index] : 0;
}

void InlineTextView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Shifted spans are painted in two passes: the normal draw makes them transparent but keeps
  // their room, then their glyphs are drawn again at the offset.
  QList<QTextLayout::FormatRange> hidden;
  for (size_t i = 0; i < shifts_.size() && i < spans_.size(); ++i) {
    if (shifts_[i] == 0) continue;
    QTextCharFormat f;
    f.setForeground(Qt::transparent);
    hidden.push_back({starts_[i], static_cast<int>(spans_[i].text.size()), f});
  }
  layout_.draw(&p, QPointF(0, 0), hidden);
  for (size_t i = 0; i < shifts_.size() && i < spans_.size(); ++i) {
    if (shifts_[i] == 0) continue;
    const auto& s = spans_[i];
    const AppTextStyle& st = static_cast<int>(i) == pressed_ && s.pressedStyle ? *s.pressedStyle : s.style;
    // Glyph runs carry no colour and take the painter's pen, so the pressed or normal colour is
    // chosen again here.
    p.setPen(st.color.value_or(Qt::black));
    for (const QGlyphRun& run : layout_.glyphRuns(starts_[i], static_cast<int>(s.text.size())))
      p.drawGlyphRun(QPointF(0, shifts_[i]), run);
  }
}

}  // namespace zorva
