// The three help-centre pages share their row and placeholder builders.
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "core/error/failure.h"
#include "core/localization/translations_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/ticket/presentation/faq/common_issue_detail_page.h"
#include "feature/ticket/presentation/faq/desktop_faq_detail_page.h"
#include "feature/ticket/presentation/faq/expandable_panel.h"
#include "feature/ticket/presentation/faq/faq_answer_view.h"
#include "feature/ticket/presentation/faq/faq_provider.h"
#include "feature/ticket/presentation/faq/helper_center_page.h"
#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// Titles come from the FAQ document, so they are shown as plain text: a title with angle brackets
// appears as written instead of being read as rich text. Word wrap lets a long title grow
// downwards.
QLabel* faqLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent, {.wordWrap = true, .plainText = true});
}

// A row with a title and the right arrow, and a divider below it.
class FaqRow : public QWidget {
 public:
  FaqRow(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("faq_row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 16, 0, 16);
    row->addWidget(faqLabel(title, textOf(this).subtitle, colorsOf(this).textPrimary, this), 1);
    row->addWidget(new SvgImage(assets::svg::arrowRight, QSizeF(20, 20), std::nullopt, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The divider takes the last pixel row inside the widget: at a height of 60 it is drawn at y =
    // 59.
    p.fillRect(QRect(0, height() - 1, width(), 1), colorsOf(this).border);
  }
};

// The wrapper is the tap target, so it carries the object name and the accessible name, not the
// FaqRow inside it. FaqRow brings its own 16 px above and below.
QWidget* tappableRow(const QString& title, std::function<void()> onTap, const QString& name, QWidget* parent) {
  QeltListItemWarpParams wp;
  wp.child = new FaqRow(title, nullptr);
  wp.onTap = std::move(onTap);
  wp.padding = ui::ZorvaInsets{};
  auto* warp = new QeltListItemWarp(wp, parent);
  warp->setObjectName(name);
  warp->setAccessibleName(title);
  return warp;
}

// The compact pages' content starts where the scroll view's large title does.
constexpr int kTitleInset = 20;

// Linear search; with duplicate ids the first category wins. The result points into the given
// list, so it must not be kept beyond that list's life. Null means the id is absent.
const FaqCategory* findCategory(const FaqCategories& all, int id) {
  for (const auto& c : all)
    if (c.id == id) return &c;
  return nullptr;
}

QString notFound(int id) { return QStringLiteral("FaqCategory with id=%1 not found").arg(id); }

// The error icon: a circle with an exclamation mark.
class FaqErrorIcon : public QWidget {
 public:
  explicit FaqErrorIcon(const QString& label, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("faq_error"));
    setAccessibleName(label);
    setFixedSize(48, 48);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey = colorsOf(this).iconTertiary;
    // The 3 px pen reaches 1.5 px outside the 40 px circle, which leaves 2.5 px to each edge of
    // the 48 px box.
    p.setPen(QPen(grey, 3));
    p.drawEllipse(QRectF(4, 4, 40, 40));
    p.drawLine(QPointF(24, 14), QPointF(24, 28));
    // The brush is set after the circle is drawn, so the circle stays an outline and just the dot
    // is filled.
    p.setBrush(grey);
    p.drawEllipse(QPointF(24, 34), 1.8, 1.8);
  }
};

// Shows the icon alone; the text is given to assistive technology as its accessible name. The page
// has no parent yet, and swapContent gives it one.
QWidget* centredError(const QString& label) {
  auto* page = new QWidget();
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  column->addWidget(new FaqErrorIcon(label, page), 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

// Replaces the page's content widget and updates the caller's pointer through the reference. The
// old widget is hidden and detached at once, so the two never share the layout, but its deletion
// waits for the event loop: a tap handler running inside it can still finish. The caller needs a
// layout already in place, and next becomes its child.
void swapContent(QWidget* self, QWidget*& content, QWidget* next) {
  if (content) {
    content->hide();
    content->setParent(nullptr);
    content->deleteLater();
  }
  content = next;
  self->layout()->addWidget(next);
}

// The layout belongs to w. Margins and spacing are zero, so gaps come from what the pages add
// themselves.
QVBoxLayout* pageColumn(QWidget* w) {
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  return column;
}

}  // namespace

// ---- compact help centre

HelperCenterPage::HelperCenterPage(ProviderContainer& container, FaqActions actions, QWidget* parent)
    : ConsumerWidget(container, parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("helper_center"));
  setAutoFillBackground(true);
  // The layout has to exist before the first build, because swapContent adds the content to it.
  pageColumn(this);
  requestBuild();
}

// Builds the whole page anew whenever the translations or the FAQ change, then swaps it in. Only
// the middle section depends on the FAQ state; the header and the contact row are added in each
// case.
void HelperCenterPage::build() {
  const auto t = watch(translationsProvider);
  const auto faq = watch(faqProvider);
  const auto& c = colorsOf(this);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(kTitleInset, 8, kTitleInset, 0);
  column->setSpacing(0);
  auto* header = faqLabel(t->pages().ticket().faq(), textOf(this).heading3, c.textPrimary, body);
  header->setObjectName(QStringLiteral("faq_header"));
  column->addWidget(header);
  column->addSpacing(8);
  // A reload that still holds the earlier value is not treated as loading, so the visible list
  // stays instead of flashing back to placeholders.
  if (faq.isLoading() && !faq.hasValue()) {
    faqCase_ = QStringLiteral("loading");
    auto* rows = new QWidget();
    auto* rowColumn = pageColumn(rows);
    // The placeholders use the same row class as the real categories, so the skeleton has the row
    // layout of the loaded list.
    for (int i = 0; i < kPlaceholderRows; ++i)
      rowColumn->addWidget(new FaqRow(QStringLiteral("Placeholder for FAQ title question"), rows));
    column->addWidget(new SkeletonEffect(rows));
  } else if (const auto* list = faq.valueOrNull()) {
    faqCase_ = QStringLiteral("data");
    for (const auto& category : *list) {
      // The id is copied because the tap handler outlives this loop, while category refers to an
      // element of the list.
      const int id = category.id;
      column->addWidget(tappableRow(category.title, [this, id] {
        if (actions_.onOpenCategory) actions_.onOpenCategory(id);
      }, QStringLiteral("faq_category_%1").arg(id), body));
    }
  } else {
    faqCase_ = QStringLiteral("error");
  }
  column->addSpacing(32);
  column->addWidget(faqLabel(t->pages().ticket().notFoundAnswer(), textOf(this).caption, c.textTertiary, body));
  column->addWidget(tappableRow(t->pages().ticket().submitFeedbackHint(), actions_.onTicketList,
                                QStringLiteral("faq_contact_row"), body));
  column->addSpacing(80);
  // The stretch takes the spare height, which keeps the rows at the top when the content is
  // shorter than the view.
  column->addStretch(1);

  QeltSnapScrollViewParams sp;
  sp.title = t->pages().ticket().helpCenter();
  sp.children = {body};
  sp.onBack = actions_.onBack;
  swapContent(this, content_, new QeltSnapScrollView(std::move(sp)));
}

// ---- compact category page

CommonIssueDetailPage::CommonIssueDetailPage(ProviderContainer& container, int categoryId, FaqActions actions,
                                             QWidget* parent)
    : ConsumerWidget(container, parent), categoryId_(categoryId), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("common_issue_detail"));
  setAutoFillBackground(true);
  // As on the help centre page, swapContent relies on this layout from the first build on.
  pageColumn(this);
  requestBuild();
}

// Picks one of three outcomes: skeleton, panels of the category, or the error page. The body is
// created up front without a parent, so each path that does not hand it to the scroll view has to
// delete it. errorText_ is cleared first and set again just on the error paths.
void CommonIssueDetailPage::build() {
  watch(translationsProvider);
  const auto faq = watch(faqProvider);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(kTitleInset, 8, kTitleInset, 0);
  column->setSpacing(0);
  QeltSnapScrollViewParams sp;
  sp.onBack = actions_.onBack;
  errorText_.clear();
  if (faq.isLoading() && !faq.hasValue()) {
    faqCase_ = QStringLiteral("loading");
    // Forgetting the shown category makes the next data build create its panels. Otherwise an
    // unchanged category would take the shortcut below and leave the skeleton on screen.
    shown_.reset();
    auto* panels = new QWidget();
    auto* panelColumn = pageColumn(panels);
    for (int i = 0; i < 8; ++i)
      panelColumn->addWidget(
          new ExpandablePanel(QStringLiteral("Placeholder for a frequently asked question"), new QWidget(), panels));
    column->addWidget(new SkeletonEffect(panels));
  } else if (const auto* list = faq.valueOrNull()) {
    // A loaded FAQ without this id is an error too, for example when the new language's document
    // has no category with that number.
    const FaqCategory* category = findCategory(*list, categoryId_);
    if (!category) {
      faqCase_ = QStringLiteral("error");
      shown_.reset();
      errorText_ = notFound(categoryId_);
      delete body;
      swapContent(this, content_, centredError(errorText_));
      return;
    }
    faqCase_ = QStringLiteral("data");
    // When id, title and all issues equal what is on screen, the existing widgets stay, and with
    // them the opened panels and the scroll position. The comparison is by value, so a reload that
    // parses to the same content counts as unchanged.
    if (shown_ && *shown_ == *category && content_) {
      delete body;
      return;
    }
    // This is a copy, not a pointer, because the list it came from may be replaced by the next
    // load.
    shown_ = *category;
    sp.title = category->title;
    column->addSpacing(8);
    int index = 0;
    for (const auto& issue : category->issues) {
      // The false selects the compact text style. The answer has no parent here and is handed to
      // the panel on the next line.
      auto* answer = new FaqAnswerView(issue.content, false, actions_.onContactSupport);
      auto* panel = new ExpandablePanel(issue.title, answer, body);
      // Names count from zero in document order: faq_issue_0, faq_issue_1 and so on.
      panel->setObjectName(QStringLiteral("faq_issue_%1").arg(index++));
      column->addWidget(panel);
    }
  } else {
    faqCase_ = QStringLiteral("error");
    shown_.reset();
    // Here there is no value and no load under way, so the provider holds an error to read.
    errorText_ = ErrorValue(faq.errorOrNull()->exception).text();
    delete body;
    swapContent(this, content_, centredError(errorText_));
    return;
  }
  column->addSpacing(80);
  column->addStretch(1);
  sp.children = {body};
  swapContent(this, content_, new QeltSnapScrollView(std::move(sp)));
}

// ---- desktop category page

namespace {

// One question in the desktop navigation column. Whether it is selected is fixed at construction:
// choosing another question rebuilds the page with new items instead of changing these. The mouse
// handler and the activation region both end in the same callback.
class DesktopFaqIssueItem : public QWidget {
 public:
  DesktopFaqIssueItem(const QString& title, int index, bool selected, std::function<void()> onActivate,
                      QWidget* parent)
      : QWidget(parent), onActivate_(std::move(onActivate)) {
    setObjectName(QStringLiteral("desktop_faq_issue_%1").arg(index));
    setAccessibleName(title);
    // The highlight is visible only on screen, so the selected state is also given as a
    // description to assistive technology.
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    setProperty("selected", selected);
    setProperty("semanticsKey", QStringLiteral("desktop_faq_issue_semantics_%1").arg(index));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    auto* row = new QVBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    auto* label = faqLabel(title, textOf(this).body.withWeight(selected ? 600 : 500),
                           selected ? s.textPrimary : s.textSecondary, this);
    // Mouse events pass through the label to the item, which handles the release itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    region_ = new ui::ZorvaActivationRegion(this, [this] {
      if (onActivate_) onActivate_();
    });
  }
  ui::ZorvaActivationRegion* region() const { return region_; }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    if (onActivate_) onActivate_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    // The background comes first, so the focus outline is painted over it. An item can show both,
    // either one or neither.
    if (property("selected").toBool()) {
      p.setPen(Qt::NoPen);
      p.setBrush(s.surfaceSubtle);
      p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    if (region_->showFocusOutline()) {
      p.setPen(QPen(s.focusRingColor, s.focusRingWidth));
      p.setBrush(Qt::NoBrush);
      // Moving the outline in by 1 px keeps its stroke from being cut off at the widget's edge.
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), s.focusRingRadius, s.focusRingRadius);
    }
  }

 private:
  std::function<void()> onActivate_;
  ui::ZorvaActivationRegion* region_ = nullptr;
};

}  // namespace

DesktopFaqDetailPage::DesktopFaqDetailPage(ProviderContainer& container, int categoryId, FaqActions actions,
                                           QWidget* parent)
    : ConsumerWidget(container, parent), categoryId_(categoryId), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("desktop_faq_detail"));
  setAutoFillBackground(true);
  pageColumn(this);
  requestBuild();
}

// Choosing the current question again does nothing, which saves a rebuild and keeps the scroll
// position. The index is stored unchecked here; build deals with one that is too large for the
// category.
void DesktopFaqDetailPage::select(int index) {
  if (index == selected_) return;
  selected_ = index;
  requestBuild();
}

// Creates a fresh page on each run and swaps it in for the loading and data cases. In the error
// case the page is deleted and the error widget takes its place. A changed selection also comes
// through here, so the article and the navigation are made from the same index.
void DesktopFaqDetailPage::build() {
  const auto t = watch(translationsProvider);
  const auto faq = watch(faqProvider);
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  errorText_.clear();
  auto* page = new QWidget();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(40, 24, 40, 24);
  column->setSpacing(0);
  // Captures this build's locals by reference, so it may be called only while build runs. The tap
  // handler inside it outlives the call and therefore captures just this.
  auto addCrumbs = [&](QStringList items) {
    ui::ZorvaBreadcrumbParams bp;
    bp.items = std::move(items);
    bp.onItemTap = [this](int i) {
      // Item 0 is the help centre; item 1 is the current category, so a tap on it leads nowhere.
      if (i == 0 && actions_.onHelpCentre) actions_.onHelpCentre();
    };
    bp.onBack = actions_.onBack;
    column->addWidget(new ui::ZorvaBreadcrumb(bp, page));
    column->addSpacing(16);
  };
  if (faq.isLoading() && !faq.hasValue()) {
    faqCase_ = QStringLiteral("loading");
    auto* bones = new QWidget();
    auto* boneColumn = pageColumn(bones);
    // The loaded page's breadcrumb shape; the skeleton effect keeps it from taps.
    ui::ZorvaBreadcrumbParams crumbs;
    crumbs.items = {QStringLiteral("Help & support"), QStringLiteral("FAQ category")};
    boneColumn->addWidget(new ui::ZorvaBreadcrumb(crumbs, bones));
    boneColumn->addSpacing(16);
    boneColumn->addWidget(faqLabel("FAQ category title", textOf(this).heading1, s.textPrimary, bones));
    boneColumn->addSpacing(20);
    // Two columns with the loaded page's navigation width and 20 px gap, so the layout does not
    // jump sideways when the data arrives.
    auto* two = new QHBoxLayout();
    auto* left = faqLabel("Frequently asked question", textOf(this).body, s.textPrimary, bones);
    left->setFixedWidth(kNavigationWidth);
    two->addWidget(left, 0, Qt::AlignTop);
    two->addSpacing(20);
    two->addWidget(faqLabel("Frequently asked question answer", textOf(this).body, s.textPrimary, bones), 1,
                   Qt::AlignTop);
    boneColumn->addLayout(two);
    column->addWidget(new SkeletonEffect(bones));
    column->addStretch(1);
    swapContent(this, content_, page);
    return;
  }
  const auto* list = faq.valueOrNull();
  // Points into the list behind faq, so it is used within this build only; the widgets receive its
  // texts and the handlers capture an index.
  const FaqCategory* category = list ? findCategory(*list, categoryId_) : nullptr;
  if (!category) {
    faqCase_ = QStringLiteral("error");
    // Two causes end here: the FAQ loaded without this id, or it did not load at all. Only the
    // second has an exception to read.
    errorText_ = list ? notFound(categoryId_) : ErrorValue(faq.errorOrNull()->exception).text();
    delete page;
    auto* error = centredError(errorText_);
    error->setObjectName(QStringLiteral("desktop_faq_error"));
    swapContent(this, content_, error);
    return;
  }
  faqCase_ = QStringLiteral("data");
  addCrumbs({t->pages().ticket().helpCenter(), category->title});
  auto* title = faqLabel(category->title, textOf(this).heading1, s.textPrimary, page);
  title->setObjectName(QStringLiteral("desktop_faq_category_title"));
  column->addWidget(title);
  column->addSpacing(24);
  // A category without questions shows just the breadcrumb and its title. The check also protects
  // the element access below.
  if (!category->issues.empty()) {
    const int count = int(category->issues.size());
    // A reload may leave fewer questions than before. With selected_ at 4, a category of 5 shows
    // question 4, while one of 3 falls back to question 0. selected_ itself is left as it is.
    const int shown = selected_ < count ? selected_ : 0;
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("desktop_faq_detail_scroll_view"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long text wraps and no horizontal scroll bar is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget();
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto* nav = new QWidget(inner);
    nav->setObjectName(QStringLiteral("desktop_faq_issue_navigation"));
    nav->setFixedWidth(kNavigationWidth);
    auto* navColumn = pageColumn(nav);
    navColumn->setSpacing(8);
    // Each handler holds its own copy of i. A tap leads through select to a rebuild that removes
    // the very item that was tapped, which is why swapContent defers the deletion.
    for (int i = 0; i < count; ++i)
      navColumn->addWidget(new DesktopFaqIssueItem(category->issues[std::size_t(i)].title, i, i == shown,
                                                   [this, i] { select(i); }, nav));
    navColumn->addStretch(1);
    // Top alignment keeps the navigation at its natural height beside a long article.
    row->addWidget(nav, 0, Qt::AlignTop);
    auto* article = new QWidget(inner);
    article->setObjectName(QStringLiteral("desktop_faq_article"));
    auto* articleColumn = pageColumn(article);
    const auto& issue = category->issues[std::size_t(shown)];
    auto* heading = faqLabel(issue.title, textOf(this).heading3, s.textPrimary, article);
    heading->setObjectName(QStringLiteral("desktop_faq_article_title"));
    articleColumn->addWidget(heading);
    articleColumn->addSpacing(20);
    articleColumn->addWidget(new FaqAnswerView(issue.content, true, actions_.onContactSupport, article));
    articleColumn->addStretch(1);
    // With stretch 1 the article takes the width that the fixed navigation column leaves.
    row->addWidget(article, 1);
    // QScrollArea expects the widget's layout to be in place when it is set, so this follows the
    // building of both columns.
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
  } else {
    column->addStretch(1);
  }
  swapContent(this, content_, page);
}

}  // namespace zorva
