/*
 * Turns the state of the history and pagination providers into one of five forms. Each build makes
 * a complete new body, fills it for the chosen form and then replaces the old one, so no row is
 * updated in place. form_, entries_ and loadingMore_ describe the latest build. The host does the
 * scrolling and asks for further pages; this section just shows the result.
 */
#include "feature/membership/presentation/membership_history_list.h"

#include <QLabel>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/spinner/rotating_spinner.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/presentation/membership_balance_change_controller.h"
#include "feature/membership/presentation/membership_history_item.h"
#include "feature/membership/presentation/membership_pagination_controller.h"
#include "gen/translations.h"

namespace zorva {

namespace {

constexpr SvgGenImage kHistoryEmpty{"assets/svg/membership_balance_change_empty.svg"};

// Plain text format keeps Qt from reading markup into a translated text. The label wraps and is
// centred.
QLabel* historyListLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  return l;
}

}  // namespace

MembershipHistoryList::MembershipHistoryList(ProviderContainer& container, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), clock_(&clock) {
  setObjectName("membership_history");
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  requestBuild();
}

// The order of the checks matters: an error hides entries that are still held, and held entries
// are shown even while a reload runs. The skeleton is left for the case with neither. All three
// watches come first, so each form is rebuilt on a change of any of them.
void MembershipHistoryList::build() {
  const auto t = watch(translationsProvider);
  const auto history = watch(membershipBalanceChangeControllerProvider);
  const auto pagination = watch(membershipPaginationControllerProvider);
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& sp = spacingOf(this);
  const auto& m = t->pages().membership();

  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto addIndicator = [&] {
    auto* more = new RotatingSpinner(24, 24, std::nullopt, 2, true, body, *clock_);
    more->setObjectName("membership_history.loading_more");
    column->addSpacing(static_cast<int>(sp.lg));
    column->addWidget(more, 0, Qt::AlignHCenter);
    column->addSpacing(static_cast<int>(sp.lg));
  };
  // Reset first because not every form sets them: the error and skeleton forms report 0 entries
  // and no further loading, even if a list was shown before.
  entries_ = 0;
  loadingMore_ = false;
  // The window's height, so that a short list still fills the page.
  const int windowHeight = window() && window() != this ? window()->height() : 0;

  if (history.hasError()) {
    form_ = "error";
    auto* e = historyListLabel(m.loadFailed(), text.body, colors.textTertiary, body);
    e->setObjectName("membership_history.load_failed");
    column->addSpacing(static_cast<int>(sp.xxxl));
    column->addWidget(e);
    column->addSpacing(static_cast<int>(sp.xxxl));
  } else if (const auto* list = history.valueOrNull()) {
    entries_ = static_cast<int>(list->size());
    if (list->empty()) {
      form_ = "empty";
      // A height of 0, used when the section is not inside another window, sets no minimum.
      body->setMinimumHeight(windowHeight);
      column->addSpacing(static_cast<int>(sp.xxxl * 2));
      column->addWidget(new SvgImage(kHistoryEmpty, QSizeF(60, 60), std::nullopt, body), 0, Qt::AlignHCenter);
      column->addSpacing(static_cast<int>(sp.md));
      auto* title = historyListLabel(m.noHistory(), text.subtitle, colors.textPrimary, body);
      title->setObjectName("membership_history.no_history");
      column->addWidget(title);
      column->addSpacing(static_cast<int>(sp.xs));
      column->addWidget(historyListLabel(m.noHistoryHint(), text.caption, colors.textTertiary, body));
    } else {
      // 5 entries still count as short and get the minimum height; 6 make a plain list that takes
      // its own height.
      const bool shortList = list->size() <= static_cast<std::size_t>(kShortList);
      form_ = shortList ? "short" : "list";
      if (shortList) body->setMinimumHeight(windowHeight);
      for (const auto& entry : *list) column->addWidget(new MembershipHistoryItem(entry, *t, body));
      // The indicator follows the last entry. The empty form has none, even while a page loads.
      if (pagination.isLoadingMore) {
        loadingMore_ = true;
        addIndicator();
      }
    }
  } else {
    form_ = "skeleton";
    auto* inner = new QWidget();
    auto* il = new QVBoxLayout(inner);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(0);
    // Sample purchases stand in for the entries. Their ids run from -1 to -5, so each item gets an
    // object name of its own, and the duration fits its text: 30 x 86400 = 2592000 seconds.
    for (int i = 0; i < kSkeletonEntries; ++i) {
      MembershipBalanceChangeModel sample;
      sample.id = -1 - i;
      sample.membershipTypeName = MembershipTypeName::proM1;
      sample.lineType = LineType::pro;
      sample.source = Source::paid;
      sample.durationDisplay = QStringLiteral("30 Days");
      sample.durationSeconds = 2592000;
      sample.createdAt = QDateTime::currentDateTime();
      il->addWidget(new MembershipHistoryItem(sample, *t, inner, true));
    }
    column->addWidget(new SkeletonEffect(inner, body));
  }
  // Takes up the height left over when the minimum exceeds the content, so the entries stay at the
  // top instead of spreading out.
  column->addStretch(1);
  // Has to follow the branches above, which set form_.
  body->setObjectName(QStringLiteral("membership_history.") + form_);
  // The old body is deleted at once, which also takes it out of the layout, so the two bodies are
  // never laid out together. On the first build the pointer is null and the delete does nothing.
  delete body_;
  body_ = body;
  layout()->addWidget(body);
  body->show();
}

}  // namespace zorva
