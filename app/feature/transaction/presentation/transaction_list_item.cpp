/*
 * Lays out one order as a tappable row with a divider below. The constructor does all the work and
 * copies the order's values into labels, so a changed order needs a new item. The badge and the
 * divider are small widgets that paint themselves and look up their colours at each paint.
 */
#include "feature/transaction/presentation/transaction_list_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/row/qelt_list_item_warp.h"
#include "component/skeleton/skeleton_effect.h"
#include "core/localization/date_time_formatter.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "feature/transaction/presentation/transaction_display.h"

namespace zorva {

namespace {

QLabel* txLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

// The text is painted, not held in a QLabel, so the accessible name is set by hand for screen
// readers.
class TxBadge : public QWidget {
 public:
  TxBadge(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setAccessibleName(text_);
    const QFontMetricsF m(style().font());
    // The width is rounded up so that a fractional advance is not cut off, then gets 8 pixels on
    // each side: 41.2 becomes 42 + 16 = 58. It is computed once, here, so the text must not change
    // afterwards.
    setFixedSize(static_cast<int>(std::ceil(m.horizontalAdvance(text_))) + 16, 20);
  }

 protected:
  // Hides QWidget::style() within this class. The constructor measures with this style and
  // paintEvent() draws with it; if the two differed, the text might not fit the fixed width.
  AppTextStyle style() const { return textOf(this).caption.withWeight(500); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height, 10 at the fixed height of 20, makes both ends full semicircles.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, colorsOf(this).green500);
    p.setPen(colorsOf(this).white);
    p.setFont(style().font());
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

class TxDivider : public QWidget {
 public:
  explicit TxDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colorsOf(this).border); }
};

}  // namespace

QWidget* transactionStatusBadge(const QString& text, QWidget* parent) {
  auto* badge = new TxBadge(text, parent);
  // The badge reads the same under the loading placeholders.
  SkeletonEffect::markExempt(badge);
  return badge;
}

TransactionListItem::TransactionListItem(const TransactionModel& transaction, const Translations& t,
                                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
  // The order's id makes the name distinct per order: id 42 gives "subscription_records.row.42".
  setObjectName(QStringLiteral("subscription_records.row.%1").arg(transaction.id));
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& sp = spacingOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Created without a parent; it joins the row through `wp.child` below.
  auto* content = new QWidget();
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(static_cast<int>(sp.md));
  auto* left = new QVBoxLayout();
  left->setSpacing(static_cast<int>(sp.xs));
  auto* date = txLabel(DateTimeFormatter::format(transaction.createdAt), text.caption, colors.textTertiary, content);
  date->setObjectName("subscription_records.row_date");
  const QString title = transactionTitle(transaction, t);
  auto* titleLabel = txLabel(title, text.subtitle, colors.textPrimary, content);
  titleLabel->setObjectName("subscription_records.row_title");
  titleLabel->setWordWrap(true);
  left->addWidget(date);
  left->addWidget(titleLabel);
  // Stretch 1 here against 0 for the right column gives spare width to the title, which wraps when
  // long, while the amount keeps its own width.
  row->addLayout(left, 1);

  auto* right = new QVBoxLayout();
  right->setSpacing(static_cast<int>(sp.xs));
  right->addWidget(transactionStatusBadge(t.pages().membershipTransaction().status().transactionSuccess(), content),
                   0, Qt::AlignRight);
  auto* amountRow = new QHBoxLayout();
  amountRow->setSpacing(4);
  // The leading stretch pushes the currency and amount to the right edge, in line with the badge
  // above.
  amountRow->addStretch(1);
  // Both labels align on the baseline because their text styles differ in size; centring them
  // would leave the letters at uneven heights.
  amountRow->addWidget(txLabel(QStringLiteral("USD"), text.caption, colors.textTertiary, content), 0,
                       Qt::AlignBaseline);
  auto* amount = txLabel(QStringLiteral("$") + toDollarString(transaction.priceCents), text.title,
                         colors.textPrimary, content);
  amount->setObjectName("subscription_records.row_amount");
  amountRow->addWidget(amount, 0, Qt::AlignBaseline);
  right->addLayout(amountRow);
  row->addLayout(right, 0);

  QeltListItemWarpParams wp;
  wp.child = content;
  wp.onTap = std::move(onTap);
  // The padding belongs to the inner row, not to the outer column, so the divider runs the full
  // width while the content is inset.
  wp.padding = ui::ZorvaInsets{sp.xl, sp.lg, sp.xl, sp.lg};
  row_ = new QeltListItemWarp(std::move(wp), this);
  // Joins title and amount into one name for the whole row; the date and the currency label are
  // not part of it.
  row_->setAccessibleName(title + " " + amount->text());
  column->addWidget(row_);
  column->addWidget(new TxDivider(this));
}

}  // namespace zorva
