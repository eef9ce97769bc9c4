/*
 * Builds a three-column grid from the privilege items, with a fixed header row and one row per
 * item. build() discards all cells and creates them anew whenever the translations change. Each
 * cell is a box named after its row and column that carries its text as a property, which lets
 * cellText() look it up without knowing what the box contains. The first box of each row is also
 * remembered, because paintEvent() places the dividing lines by its geometry.
 */
#include "feature/membership/presentation/privilege_comparison_table.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "component/asset/svg_image.h"
#include "core/asset/asset_refs.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"

namespace zorva {

namespace {

const QString kCheck = QStringLiteral("\u2713");
constexpr SvgGenImage kPrivilegeCheck{"assets/svg/privilege_check.svg"};

// The style must have a colour, as it is dereferenced without a check; callers pass styles made
// with withColor().
QLabel* privilegeLabel(const QString& text, AppTextStyle style, Qt::Alignment align, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, *style.color);
  l->setPalette(p);
  l->setAlignment(align | Qt::AlignVCenter);
  l->setWordWrap(true);
  return l;
}

}  // namespace

PrivilegeComparisonTable::PrivilegeComparisonTable(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("privilege_table");
  requestBuild();
}

void PrivilegeComparisonTable::build() {
  const auto t = watch(translationsProvider);
  items_ = getPrivilegeItems(*t);
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& sp = spacingOf(this);
  // The old grid goes first because a widget that still has a layout refuses a second one.
  // rowStarts_ is emptied along with it, so it never holds boxes that the next line deletes.
  delete grid_;
  rowStarts_.clear();
  // Only direct children are listed. A box deletes its own label or image, so a recursive list
  // would contain pointers that are already gone by the time the loop reaches them.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(0);
  grid_->setVerticalSpacing(0);
  // Equal stretch shares the width evenly between the three columns.
  for (int c = 0; c < 3; ++c) grid_->setColumnStretch(c, 1);

  // Wraps the content in a named box with its own insets. Null content still gives a box, so the
  // grid position exists and reports an empty text.
  auto cell = [&](int row, int column, QWidget* content, double hInset, double top, double bottom,
                  Qt::Alignment align) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("privilege_table.cell.%1.%2").arg(row).arg(column));
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(static_cast<int>(hInset), static_cast<int>(top), static_cast<int>(hInset),
                          static_cast<int>(bottom));
    if (content) l->addWidget(content, 1, align);
    // The text is copied from the content to the box, since cellText() finds only the box by name.
    box->setProperty("cellText", content ? content->property("cellText") : QString());
    grid_->addWidget(box, row, column);
    if (column == 0) rowStarts_.push_back(box);
  };
  // The label has no parent yet; adding it to the box's layout gives it one.
  auto textCell = [&](const QString& s, AppTextStyle style, Qt::Alignment align) {
    auto* l = privilegeLabel(s, std::move(style), align, nullptr);
    l->setProperty("cellText", s);
    return l;
  };

  const auto primary = colors.textPrimary;
  cell(0, 0, textCell(t->pages().membership().package(), text.label.withColor(colors.textTertiary), Qt::AlignLeft),
       0, sp.lg, sp.lg, Qt::AlignLeft);
  cell(0, 1, textCell(QStringLiteral("Pro"), text.subtitle.withColor(primary), Qt::AlignHCenter), 0, sp.lg, sp.lg,
       Qt::AlignHCenter);
  cell(0, 2, textCell(QStringLiteral("Premium"), text.subtitle.withColor(primary), Qt::AlignHCenter), 0, sp.lg,
       sp.lg, Qt::AlignHCenter);

  // Row 0 is the header, so items_[0] lands in row 1.
  int row = 1;
  for (const PrivilegeItem& item : items_) {
    if (item.isHeading()) {
      // A heading gets sp.xxl of extra space above it to set its section apart. The two empty
      // cells use the same insets.
      cell(row, 0, textCell(item.title, text.title.withColor(primary), Qt::AlignLeft), 0, sp.lg + sp.xxl, sp.lg,
           Qt::AlignLeft);
      cell(row, 1, nullptr, 0, sp.lg + sp.xxl, sp.lg, Qt::AlignHCenter);
      cell(row, 2, nullptr, 0, sp.lg + sp.xxl, sp.lg, Qt::AlignHCenter);
    } else {
      cell(row, 0, textCell(item.title, text.label.withColor(primary), Qt::AlignLeft), 0, sp.lg, sp.lg, Qt::AlignLeft);
      // The first entry fills column 1 and the second column 2, matching the order of the header.
      const std::pair<bool, std::optional<QString>> lines[] = {{item.inPro, item.proText},
                                                               {item.inPremium, item.premiumText}};
      for (int i = 0; i < 2; ++i) {
        QWidget* content = nullptr;
        // An included privilege shows its text if it has one and a check mark otherwise. One that
        // is not included stays empty, even if a text is set.
        if (lines[i].first && lines[i].second) {
          content = textCell(*lines[i].second, text.caption.withColor(primary), Qt::AlignHCenter);
        } else if (lines[i].first) {
          content = new SvgImage(kPrivilegeCheck, QSizeF(16, 16));
          content->setProperty("cellText", kCheck);
          content->setAccessibleName(kCheck);
        }
        cell(row, 1 + i, content, 10, sp.lg, sp.lg, Qt::AlignHCenter);
      }
    }
    ++row;
  }
  // The dividing lines are painted by the table itself, so it must repaint once the cells are
  // replaced.
  update();
}

QString PrivilegeComparisonTable::cellText(int row, int column) const {
  auto* box = findChild<QWidget*>(QStringLiteral("privilege_table.cell.%1.%2").arg(row).arg(column));
  return box ? box->property("cellText").toString() : QStringLiteral("<none>");
}

// bottom() is the last pixel row inside a box, so a box at y 0 that is 40 high gets its line at y
// 39. The line spans the full width, across all three columns.
void PrivilegeComparisonTable::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor rule = colorsOf(this).border;
  // Under each row's first cell, whose height is the row's.
  for (QWidget* cell : rowStarts_) p.fillRect(QRect(0, cell->geometry().bottom(), width(), 1), rule);
}

}  // namespace zorva
