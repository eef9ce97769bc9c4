/*
 * Measures rich text for the layouts and shares the results between labels. A size question passes
 * through sizeForWidth, which handles margins and minimum sizes, to textSize, which looks in the
 * shared Metrics and lays out the private document only on a miss. Both the metrics and the
 * document are made on demand and dropped when the text or font changes. The cache is a plain
 * static without a lock, so these calls belong on the GUI thread.
 */
#include "component/markdown/markdown_text_label.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHash>
#include <QTextFrame>
#include <QTextOption>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace zorva {

// What one text in one font measures: the preferred box and the boxes at the
// text widths asked for lately.
struct MarkdownTextLabel::Metrics {
  std::optional<QSize> preferred;
  std::vector<std::pair<int, QSize>> atWidth;  // newest last
};

namespace {

// A drag through widths keeps the last few; the layouts ask a handful per step.
constexpr std::size_t kWidthsKept = 16;
// Metrics no label holds any more are dropped once this many are kept.
constexpr qsizetype kMetricsKept = 4096;

using MetricsCache = QHash<QString, std::shared_ptr<MarkdownTextLabel::Metrics>>;

MetricsCache& metricsCache() {
  static MetricsCache cache;
  return cache;
}

void dropUnheldMetrics(MetricsCache& cache) {
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of one means the cache is the sole holder. Erasing already yields the next entry, so
    // the iterator advances by hand only when an entry stays.
    if (it.value().use_count() == 1)
      it = cache.erase(it);
    else
      ++it;
  }
}

// Rounds up so a fraction of a pixel is not cut off: 20.2 becomes 21.
QSize ceiled(QSizeF s) {
  return QSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height())));
}

}  // namespace

MarkdownTextLabel::MarkdownTextLabel(const QString& html, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::RichText);
  setWordWrap(true);
  setText(html);
}

MarkdownTextLabel::~MarkdownTextLabel() = default;

// A negative indent is QLabel's automatic one, which comes to nothing without a frame, so it
// passes here as well.
bool MarkdownTextLabel::answersItself() const {
  return textFormat() == Qt::RichText && wordWrap() && margin() == 0 && indent() <= 0 && frameWidth() == 0;
}

void MarkdownTextLabel::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange || e->type() == QEvent::ApplicationFontChange) {
    // Both were made with the old font; the next size question builds them anew.
    metrics_.reset();
    document_.reset();
  }
  QLabel::changeEvent(e);
}

MarkdownTextLabel::Metrics& MarkdownTextLabel::metrics() const {
  // Shared text data: the same text unless it was set anew.
  if (metrics_ && measuredText_.constData() != text().constData()) {
    metrics_.reset();
    document_.reset();
  }
  if (!metrics_) {
    measuredText_ = text();
    const QString key = text() + QChar(0x1f) + font().key() + QChar(0x1f) + QString::number(int(alignment()));
    MetricsCache& cache = metricsCache();
    // Pruning comes before the lookup because erasing could invalidate the slot reference. Entries
    // that labels still hold survive, so the cache can grow past the limit.
    if (cache.size() >= kMetricsKept) dropUnheldMetrics(cache);
    auto& slot = cache[key];
    if (!slot) slot = std::make_shared<Metrics>();
    metrics_ = slot;
  }
  return *metrics_;
}

QTextDocument& MarkdownTextLabel::document() const {
  // A label whose sizes are all found in the shared metrics never pays for a document.
  if (!document_) {
    // Set up as QLabel sets up its own document.
    document_ = std::make_unique<QTextDocument>();
    QTextDocument& doc = *document_;
    doc.setUndoRedoEnabled(false);
    doc.setDefaultFont(font());
    doc.setHtml(text());
    QTextOption opt = doc.defaultTextOption();
    opt.setAlignment(Qt::Alignment(int(alignment()) | Qt::TextWordWrap));
    opt.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(opt);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    // Removes the document's default margin; sizeForWidth adds the widget's contents margins
    // itself.
    frame.setMargin(0);
    doc.rootFrame()->setFrameFormat(frame);
  }
  return *document_;
}

QSize MarkdownTextLabel::textSize(int textWidth) const {
  Metrics& m = metrics();
  if (textWidth < 0) {
    if (!m.preferred) {
      document().adjustSize();
      m.preferred = ceiled(document().size());
    }
    return *m.preferred;
  }
  for (auto it = m.atWidth.rbegin(); it != m.atWidth.rend(); ++it)
    if (it->first == textWidth) return it->second;
  QTextDocument& doc = document();
  doc.setTextWidth(textWidth);
  const QSize size = ceiled(doc.size());
  // The list is in order of insertion, and a hit does not move its entry, so the width measured
  // first goes first.
  if (m.atWidth.size() >= kWidthsKept) m.atWidth.erase(m.atWidth.begin());
  m.atWidth.emplace_back(textWidth, size);
  return size;
}

QSize MarkdownTextLabel::sizeForWidth(int w) const {
  // A minimum width also replaces the -1 of a preferred-size question: with a minimum of 120,
  // max(-1, 120) measures at 120. Otherwise, with side margins of 8 each, a width of 200 leaves
  // 184 for the text, and a width of 10 is held at 0.
  if (minimumWidth() > 0) w = std::max(w, minimumWidth());
  const QMargins margins = contentsMargins();
  const int horizontal = margins.left() + margins.right();
  const QSize text = textSize(w >= 0 ? std::max(w - horizontal, 0) : -1);
  return (text + QSize(horizontal, margins.top() + margins.bottom())).expandedTo(minimumSize());
}

int MarkdownTextLabel::heightForWidth(int w) const {
  if (!answersItself()) return QLabel::heightForWidth(w);
  return sizeForWidth(w).height();
}

QSize MarkdownTextLabel::sizeHint() const {
  if (!answersItself()) return QLabel::sizeHint();
  // Applies the style first, since it may change the font being measured.
  ensurePolished();
  return sizeForWidth(-1);
}

QSize MarkdownTextLabel::minimumSizeHint() const {
  if (!answersItself()) return QLabel::minimumSizeHint();
  ensurePolished();
  const QSize preferred = sizeForWidth(-1);
  // The widest word, and the height of one line.
  QSize least(sizeForWidth(0).width(), sizeForWidth(QWIDGETSIZE_MAX).height());
  // Keeps the minimum height from exceeding the preferred one.
  if (preferred.height() < least.height()) least.setHeight(preferred.height());
  return least;
}

}  // namespace zorva
