/*
 * Lists the servers grouped by country and starts a connection when a node is tapped. build()
 * watches the translations, country names, connection and node list, stores what it needs in
 * members and calls rebuildList(), which makes the whole list anew through groupTile(). The open
 * country is decided outside: a tap on a country of several nodes only reports through onChanged_,
 * and the pane changes once setExpandedCountry() is called. Taps on single nodes go to
 * connectNode(), which checks the session, the node's status and the quota before it starts the
 * task.
 */
#include "feature/connection/presentation/ui/desktop_server_pane.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "component/spinner/rotating_spinner.h"
#include "component/text/app_text.h"
#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/connection/presentation/ui/node_status_icons.h"
#include "feature/node/data/models/node_group.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_navigation_theme_data.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

constexpr int kGroupGap = 8;
constexpr int kRowHeight = 52;

std::optional<std::int64_t> connectedNode(const AsyncValue<ConnectionState>& v) {
  const ConnectionState* s = v.valueOrNull();
  // A value that is reloading or has failed gives no node even if it still holds a connected
  // state, so the check mark is shown only for a settled connection.
  if (!s || v.isLoading() || v.hasError() || s->connectionStatus != CoreStatus::connected) return std::nullopt;
  return s->activeNode.id;
}

// One line of the list: flag, title over subtitle, trailing marks.
class ServerRow : public QWidget {
 public:
  ServerRow(QWidget* parent, const QString& rowId, const QString& label, std::function<void()> onTap,
            QWidget* leading, const QString& title, const QString& subtitle, QWidget* trailing)
      : QWidget(parent), onTap_(std::move(onTap)) {
    // Set before the texts are made, because their object names are built from this one.
    setObjectName(QStringLiteral("desktop_server_row.") + rowId);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the row when the pointer enters or leaves, which the highlight in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kRowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    // The leading and trailing widgets may come without a parent; adding them to the layout makes
    // them children of this row.
    row->addWidget(leading, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    const auto& c = colorsOf(this);
    auto* titleText = new AppText(title, textOf(this).body.withColor(c.textPrimary), this);
    titleText->setObjectName(objectName() + QStringLiteral(".title"));
    titleText->setMaxLines(1);
    texts->addWidget(titleText);
    // No label is made for an empty subtitle, so the title is centred alone without the 2 px gap.
    if (!subtitle.isEmpty()) {
      auto* sub = new AppText(subtitle, textOf(this).caption.withColor(c.textSecondary), this);
      sub->setObjectName(objectName() + QStringLiteral(".subtitle"));
      sub->setMaxLines(1);
      texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!underMouse() && !hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = ui::ZorvaNavigationRailThemeData::of(this).itemRadius;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(path, colorsOf(this).grey50);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onTap_) {
      onTap_();
      return;
    }
    QWidget::keyPressEvent(e);
  }

 private:
  std::function<void()> onTap_;
};

// The rounded down-arrow of a country that opens; up while open.
class ExpansionArrow : public QWidget {
 public:
  // Each rebuild of the list makes new arrows, so the former state has to be passed in for the
  // turn to start from where the old arrow stood.
  ExpansionArrow(bool wasOpen, bool open) : angle_(wasOpen ? 180 : 0) {
    setFixedSize(20, 20);
    setAttribute(Qt::WA_TranslucentBackground);
    const double target = open ? 180 : 0;
    // Nothing to turn, or animations are switched off: the arrow takes its final angle at once and
    // no animation object is made.
    if (angle_ == target || ui::ZorvaThemeHost::instance().disableAnimations()) {
      angle_ = target;
      return;
    }
    // Owned by the arrow, so a rebuild in mid-turn ends the animation with it; otherwise it
    // deletes itself when it stops.
    auto* turn = new QVariantAnimation(this);
    turn->setStartValue(angle_);
    turn->setEndValue(target);
    turn->setDuration(100);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      angle_ = v.toDouble();
      update();
    });
    turn->start(QAbstractAnimation::DeleteWhenStopped);
  }
  double angle() const { return angle_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre of the 20 × 20 box first, so the rotation turns the chevron
    // in place.
    p.translate(10, 10);
    p.rotate(angle_);
    p.setPen(QPen(colorsOf(this).textSecondary, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    chevron.moveTo(-4.5, -2);
    chevron.lineTo(0, 2.5);
    chevron.lineTo(4.5, -2);
    p.drawPath(chevron);
  }

 private:
  double angle_;
};

// Lays the marks out from left to right in the given order; the box becomes their parent, so
// callers can pass fresh widgets.
QWidget* trailingRow(std::vector<QWidget*> parts) {
  auto* box = new QWidget();
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (QWidget* w : parts) row->addWidget(w);
  return box;
}

}  // namespace

QString nodeSubtitle(const NodeModel& node) { return node.tagDesc().join(QLatin1Char(' ')); }

DesktopServerPane::DesktopServerPane(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(QStringLiteral("desktop_server_pane"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colorsOf(parent ? parent : this).white);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 20, 16, 0);
  column->setSpacing(12);
  // The title stays empty until build() sets it from the translations.
  title_ = new AppText(QString(), textOf(this).label.withColor(colorsOf(this).textSecondary), this);
  title_->setObjectName(QStringLiteral("desktop_server_pane.title"));
  column->addWidget(title_);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("desktop_server_list"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);
  // Comes last, as build() uses the title, the scroll area and the layout made above.
  requestBuild();
}

void DesktopServerPane::setExpandedCountry(std::optional<QString> country, OnExpandedCountryChanged onChanged) {
  // The callback is replaced even when the country is the same, so the early return below never
  // leaves an old one in place.
  onChanged_ = std::move(onChanged);
  if (country == expanded_) return;
  expanded_ = std::move(country);
  // Rebuilds from the stored nodes and connected id, with no need to go through build().
  rebuildList();
}

// The country names are watched without using the value here: groupTile() only reads them, so this
// watch is what renews the list when they change.
void DesktopServerPane::build() {
  const auto t = watch(translationsProvider);
  title_->setText(t->pages().desktopConnection().allServers());
  (void)watch(countryLocalizationsProvider);
  connectedId_ = connectedNode(watch(connectionControllerProvider));
  const auto nodes = watch(nodeProvider);
  // A held list without an error replaces the stored one and an error drops it. When neither
  // holds, as in a load without a value, the stored nodes stay as they are.
  if (nodes.valueOrNull() && !nodes.hasError()) {
    // A refresh that still holds the last list keeps it on screen.
    nodes_ = *nodes.valueOrNull();
    hasNodes_ = true;
  } else if (nodes.hasError()) {
    nodes_.clear();
    hasNodes_ = false;
  }
  // True while loading with no list to show, which includes a new load after an error, because the
  // error cleared hasNodes_.
  const bool firstLoad = !hasNodes_ && nodes.isLoading();
  if (firstLoad && !spinner_) {
    spinner_ = new RotatingSpinner(20, 20, colorsOf(this).textSecondary, 2, true, this);
    spinner_->setObjectName(QStringLiteral("desktop_server_pane.loading"));
    // Index 1 is the place between the title and the scroll area.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, spinner_, 0, Qt::AlignHCenter);
  } else if (!firstLoad && spinner_) {
    // Hidden at once because deleteLater() waits for the event loop; clearing the pointer lets a
    // later load make a new spinner.
    spinner_->hide();
    spinner_->deleteLater();
    spinner_ = nullptr;
  }
  rebuildList();
}

void DesktopServerPane::rebuildList() {
  // Read before setWidget swaps the content, and handed back to the scroll bar at the end.
  const int kept = scroll_->verticalScrollBar()->value();
  auto* list = new QWidget();
  list->setObjectName(QStringLiteral("desktop_server_list.content"));
  // In the pane before anything is built in it: the rows read the pane's theme.
  scroll_->setWidget(list);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 12);
  column->setSpacing(kGroupGap);
  if (hasNodes_)
    // Groups in the order of each country's first node; nothing sorted.
    for (const NodeGroup& g : groupNodesByCountry(nodes_)) column->addWidget(groupTile(list, g.country(), g.nodes()));
  column->addStretch(1);
  // A widget set on a scroll area that is already visible is not shown by itself, so this call is
  // needed to show the list as well as to hide it.
  list->setVisible(hasNodes_);
  scroll_->verticalScrollBar()->setValue(kept);
  // Updated only after the tiles are built, since their arrows start from the old value. If DE was
  // open and FR is now, DE turns from 180 to 0 and FR from 0 to 180; the next rebuild finds both
  // values equal and turns nothing.
  shownExpanded_ = expanded_;
}

QWidget* DesktopServerPane::groupTile(QWidget* list, const QString& code, const std::vector<NodeModel>& nodes) {
  const auto t = container().read(translationsProvider);
  const auto countries = container().read(countryLocalizationsProvider);
  // Needs at least one node, as front() on an empty vector is undefined.
  const NodeModel& first = nodes.front();
  const QString name = tAsCountry(code, *countries);
  const bool multi = nodes.size() > 1;
  // A country with a single node never opens, even when expanded_ names it; its row connects
  // directly.
  const bool open = multi && expanded_ == code;
  bool carries = false;
  for (const NodeModel& n : nodes) carries = carries || (connectedId_ && n.id == *connectedId_);

  auto* tile = new QWidget(list);
  tile->setObjectName(QStringLiteral("desktop_server_group.") + code);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kGroupGap);

  std::vector<QWidget*> marks;
  if (multi) {
    auto* arrow = new ExpansionArrow(shownExpanded_ == code, open);
    arrow->setObjectName(QStringLiteral("desktop_server_expansion.") + code);
    marks.push_back(arrow);
  }
  // The country's row carries the check mark too, so a closed group still shows that one of its
  // nodes is connected.
  if (carries) {
    auto* check = new DesktopConnectedNodeIcon();
    check->setObjectName(QStringLiteral("desktop_server_group_connected.") + code);
    marks.push_back(check);
  }
  marks.push_back(new DesktopNodeStatusIcon(bestNodeStatus(nodes)));
  auto* flag = new CountryFlag(code);
  flag->setObjectName(QStringLiteral("desktop_server_flag.") + code);
  // Becomes null when the pane is destroyed, so each callback tests it before touching the pane.
  QPointer<DesktopServerPane> self(this);
  std::function<void()> onTap;
  if (multi) {
    onTap = [self, code, open] {
      // `open` is the state at the time this tile was built: tapping an open country asks for
      // none, tapping a closed one asks for its code.
      if (self && self->onChanged_) self->onChanged_(open ? std::nullopt : std::optional<QString>(code));
    };
  } else {
    // Captures a copy of the node, although `first` is a reference into a list that the next build
    // may replace.
    onTap = [self, first] {
      if (self) self->connectNode(first);
    };
  }
  const QString subtitle = multi ? t->pages().desktopConnection().nodes(double(nodes.size())) : nodeSubtitle(first);
  column->addWidget(new ServerRow(tile, name, name, onTap, flag, name, subtitle, trailingRow(marks)));
  if (open) {
    for (const NodeModel& n : nodes) {
      const QString id = QString::number(n.id);
      std::vector<QWidget*> nodeMarks;
      if (connectedId_ && n.id == *connectedId_) {
        auto* check = new DesktopConnectedNodeIcon();
        check->setObjectName(QStringLiteral("desktop_server_node_connected.") + id);
        nodeMarks.push_back(check);
      }
      nodeMarks.push_back(new DesktopNodeStatusIcon(n.color));
      auto* nodeFlag = new CountryFlag(n.countryCode);
      nodeFlag->setObjectName(QStringLiteral("desktop_server_node_flag.") + id);
      // The title is the country again, so the tags in the subtitle tell the nodes of one group
      // apart on screen, while n.name serves as the accessible name.
      column->addWidget(new ServerRow(tile, QStringLiteral("node.") + id, n.name,
                                      [self, n] {
                                        if (self) self->connectNode(n);
                                      },
                                      nodeFlag, countries->translate(n.countryCode.toUpper()), nodeSubtitle(n),
                                      trailingRow(nodeMarks)));
    }
    auto* divider = new QWidget(tile);
    divider->setObjectName(QStringLiteral("desktop_server_divider.") + code);
    divider->setFixedHeight(1);
    // The line is nothing but its background: without the fill, the border colour set in the
    // palette would not be painted.
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, colorsOf(this).border);
    divider->setPalette(pal);
    column->addWidget(divider);
  }
  return tile;
}

void DesktopServerPane::connectNode(const NodeModel& node) {
  const auto auth = container().read(authNotifierProvider);
  // A session that has no value yet counts as signed out, just like one that is not authenticated.
  if (!auth.valueOrNull() || !auth.valueOrNull()->isAuthenticated) {
    handleUnauthorized(container());
    return;
  }
  // Rows of busy nodes stay enabled in this list, unlike in the location menu, so the tap is
  // dropped here. This comes after the session check, so a signed-out user is handled first even
  // on a grey node.
  if (node.color == NodeStatusColor::grey) return;
  if (connectBlockedByQuota(container(), this)) return;
  // Runs detached from the tap. The pane follows the outcome through the connection provider
  // watched in build(), which moves the check mark.
  startTask("desktop_server_pane: container",
            container().read(connectionControllerProvider.notifier())->handleNodeListTap(node));
}

}  // namespace zorva
