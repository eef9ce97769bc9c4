/*
 * Shows a test page with a row of log level chips and a list of actions that open test routes,
 * refresh data or export logs. build() makes the whole body anew from the stored level, the
 * translations and actions(), then swaps it for the previous one. The longer actions are
 * coroutines started as detached tasks. The page can be closed while they wait, so they hold it
 * through a QPointer and test that before using it again, while their container pointer has to
 * stay valid throughout. The registration at the end also adds two further test pages.
 */
#include "feature/feature_test/feature_test_page.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "platform/async/completer.h"
#include "platform/stream/stream.h"

#include "component/asset/svg_image.h"
#include "component/profile/profile_page_widgets.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "core/database/app_database_provider.h"
#include "core/directories/app_directories.h"
#include "core/error/ui/error_display_test_page.h"
#include "core/error/failure.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "core/share/share_sheet_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/app_update/presentation/view/update_check_actions.h"
#include "feature/app_update/presentation/view/update_test_tools.h"
#include "feature/node/data/node_dao.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/ticket/data/local/ticket_diagnostic_archive_service.h"
#include "feature/tunnel/data/leaf_runtime_platform.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/user/presentation/user_views_clock.h"
#include "gallery/zorva_ui_gallery_page.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/ui/dialog_route.h"

namespace zorva {

namespace {

// The longest wait for log lines, in milliseconds, before the diagnostic archive is built without
// them.
constexpr int kLogLinesWaitMs = 1000;

// Our own line icons, one per action, drawn in the text colour.
class ActionIcon : public QWidget {
 public:
  // The coordinates in paintEvent are written for this 20 by 20 box, so another size would need
  // them scaled.
  ActionIcon(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) { setFixedSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colorsOf(this).textPrimary, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QString& n = name_;
    if (n == "grid") {
      // i % 2 is the column and i / 2 the row: i = 3 gives column 1, row 1, so a square at (11,
      // 11).
      for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(3 + (i % 2) * 8, 3 + (i / 2) * 8, 6, 6), 1.5, 1.5);
    } else if (n == "share") {
      p.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(4, 8), QPointF(4, 17), QPointF(16, 17), QPointF(16, 8),
                                QPointF(14, 8)}));
      p.drawLine(QPointF(10, 3), QPointF(10, 12));
      p.drawPolyline(QPolygonF({QPointF(7, 6), QPointF(10, 3), QPointF(13, 6)}));
    } else if (n == "archive") {
      p.drawRect(QRectF(3, 4, 14, 4));
      p.drawRect(QRectF(4, 8, 12, 9));
      p.drawLine(QPointF(8, 11), QPointF(12, 11));
    } else if (n == "gift") {
      p.drawRect(QRectF(3, 7, 14, 10));
      p.drawLine(QPointF(10, 7), QPointF(10, 17));
      p.drawLine(QPointF(3, 11), QPointF(17, 11));
    } else if (n == "dice") {
      p.drawRoundedRect(QRectF(3, 3, 14, 14), 3, 3);
      // With the pen's round cap a point comes out as a dot 1.5 wide.
      p.drawPoint(QPointF(7, 7));
      p.drawPoint(QPointF(13, 13));
      p.drawPoint(QPointF(10, 10));
    } else if (n == "refresh" || n == "sync") {
      // Qt counts arc angles in sixteenths of a degree. The arc starts at 30 degrees and runs 280
      // counter-clockwise, which leaves a gap of 80; the arrowhead below sits at its starting end.
      p.drawArc(QRectF(4, 4, 12, 12), 30 * 16, 280 * 16);
      p.drawPolyline(QPolygonF({QPointF(15, 3), QPointF(15.5, 7), QPointF(12, 7.5)}));
    } else if (n == "token") {
      p.drawEllipse(QRectF(3, 6, 8, 8));
      p.drawLine(QPointF(11, 10), QPointF(17, 10));
      p.drawLine(QPointF(15, 10), QPointF(15, 13));
    } else if (n == "bell") {
      p.drawPolyline(QPolygonF({QPointF(5, 14), QPointF(5, 9), QPointF(10, 4), QPointF(15, 9), QPointF(15, 14)}));
      p.drawLine(QPointF(4, 14), QPointF(16, 14));
      p.drawLine(QPointF(8.5, 16.5), QPointF(11.5, 16.5));
    } else if (n == "update") {
      p.drawRoundedRect(QRectF(5, 2.5, 10, 15), 2, 2);
      p.drawLine(QPointF(10, 6), QPointF(10, 12));
      p.drawPolyline(QPolygonF({QPointF(7.5, 9.5), QPointF(10, 12), QPointF(12.5, 9.5)}));
    } else if (n == "block") {
      p.drawEllipse(QRectF(3, 3, 14, 14));
      p.drawLine(QPointF(5.5, 14.5), QPointF(14.5, 5.5));
    } else if (n == "download") {
      p.drawLine(QPointF(10, 3), QPointF(10, 13));
      p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(10, 13), QPointF(14, 9)}));
      p.drawLine(QPointF(4, 17), QPointF(16, 17));
    } else {  // warning
      // A name that matches none of the branches above ends up here too.
      QPainterPath tri;
      tri.moveTo(10, 3);
      tri.lineTo(17, 16);
      tri.lineTo(3, 16);
      tri.closeSubpath();
      p.drawPath(tri);
      p.drawLine(QPointF(10, 8), QPointF(10, 11.5));
      p.drawPoint(QPointF(10, 14));
    }
  }

 private:
  QString name_;
};

// A chip of the level choice; selected draws filled.
class LevelChip : public QWidget {
 public:
  // The selection is fixed for the chip's lifetime; a new choice shows because the page's build()
  // creates new chips.
  LevelChip(QString label, bool selected, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), label_(std::move(label)), selected_(selected), onTap_(std::move(onTap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
    setProperty("selected", selected);
    setFont(textOf(this).subtitle.font());
    // The font must be set before this line, since fontMetrics() measures with it. The 28 leaves
    // 14 on each side, so a label 40 wide gives a chip 68 wide.
    setFixedSize(fontMetrics().horizontalAdvance(label_) + 28, 32);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = colorsOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that an outline 1 wide is not cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(selected_ ? c.purple500 : c.border, hasFocus() ? 2 : 1));
    p.setBrush(selected_ ? c.purple500 : c.white);
    p.drawRoundedRect(r, 16, 16);
    p.setPen(selected_ ? c.white : c.textPrimary);
    p.drawText(rect(), Qt::AlignCenter, label_);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Keys handled here go no further; the rest reach the base class, which lets the parent see
    // them.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onTap_) {
      onTap_();
      return;
    }
    QWidget::keyPressEvent(e);
  }

 private:
  QString label_;
  bool selected_;
  std::function<void()> onTap_;
};

QString levelLabel(const Translations& t, LeafLogLevel level) {
  const auto& l = t.pages().featureTest().logLevels();
  // Without a default the compiler can warn about a level that has no label. The empty string
  // after the switch covers a value outside the enum.
  switch (level) {
    case LeafLogLevel::trace:
      return l.trace();
    case LeafLogLevel::debug:
      return l.debug();
    case LeafLogLevel::info:
      return l.info();
    case LeafLogLevel::warn:
      return l.warning();
    case LeafLogLevel::error:
      return l.error();
  }
  return {};
}

QString errorText(std::exception_ptr e) { return ErrorValue(std::move(e)).text(); }

QString thrownTypeName(const std::exception_ptr& e) {
  // Rethrowing is the way to get at the object behind an exception_ptr. typeid on the reference
  // then names the actual derived class, while something not derived from std::exception ends as
  // "unknown".
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return demangledTypeName(typeid(x));
  } catch (...) {
  }
  return QStringLiteral("unknown");
}

// The service's latest log lines, or none when it sends nothing within
// `limit`: a quiet core must not leave the export waiting for ever.
QCoro::Task<std::optional<QStringList>> latestLogLines(std::shared_ptr<SingboxService> service, int limitMs) {
  // The listener and the timer each hold a copy of this completer and race to complete it. The
  // first one wins, and the isCompleted checks drop whatever comes later, such as a second batch
  // of lines.
  Completer<std::optional<QStringList>> done;
  Subscription lines = service->watchLogs().listen([done](const QStringList& l) mutable {
    if (!done.isCompleted()) done.complete(l);
  });
  // A local of the coroutine, so it lives on across the wait and is destroyed with the frame;
  // after lines have arrived in time it cannot fire any more. It needs a running event loop on
  // this thread.
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [done]() mutable {
    if (!done.isCompleted()) done.complete(std::nullopt);
  });
  limit.start(limitMs);
  co_return co_await done.wait();
}

void openGallery(QWidget* context) {
  openDialogRoute(routeHostFor(context, true), [](ui::ZorvaDialogRoute* route) -> QWidget* {
    auto* page = new ui::ZorvaUiGalleryPage();
    page->setObjectName("feature_test_gallery");
    // Taken once from the route's size at opening: 1000 by 800 gives 900 by 720. The minimum keeps
    // a layout from shrinking the page below that.
    page->resize(route->size() * 0.9);
    page->setMinimumSize(route->size() * 0.9);
    return page;
  });
}

}  // namespace

FeatureTestPage::FeatureTestPage(ProviderContainer& container, Router* router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(router) {
  setObjectName("feature_test_page");
  setAutoFillBackground(true);
  // The layout has to exist before the first build(), which adds its scroll view through layout().
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

std::vector<FeatureTestPage::Action> FeatureTestPage::actions() {
  // A plain read is enough, because build() watches the translations and calls this method again
  // when they change.
  const auto t = container().read(translationsProvider);
  const auto& a = t->pages().featureTest().actions();
  QPointer<FeatureTestPage> self(this);
  Router* r = router_;
  ProviderContainer* c = &container();
  // Makes a callback that shows the given text as a success toast. The text is captured by value
  // since the callback outlives this call, and a page closed in the meantime shows nothing.
  auto success = [self](QString text) {
    return [self, text] {
      if (self) showSuccessToast(text, self);
    };
  };
  return {
      {QStringLiteral("Zorva UI Gallery"), "grid",
       [self] {
         if (self) openGallery(self);
       }},
      {a.exportLeafProxyLog(), "share",
       [self] {
         if (self) startTask("feature_test_page: shareLeafLogs", self->shareLeafLogs());
       }},
      {a.packageDiagnosticLogs(), "archive",
       [self] {
         if (self) startTask("feature_test_page: shareDiagnosticArchive", self->shareDiagnosticArchive());
       }},
      {a.signUpSuccess(), "gift",
       [r] {
         SignUpSuccessRoute route;
         route.isNewUser = true;
         startTask("feature_test_page: push", route.push(*r));
       }},
      {a.luckyWheelGuide(), "dice",
       [r] {
         startTask("feature_test_page: LuckyWheelGuideRoute{}.push(*r", LuckyWheelGuideRoute{}.push(*r));
       }},
      {a.refreshNodeCache(), "refresh",
       [self] {
         if (self) startTask("feature_test_page: refreshNodeCache", self->refreshNodeCache());
       }},
      {a.tokenTest(), "token",
       [r] { startTask("feature_test_page: TokenTestRoute{}.push(*r)", TokenTestRoute{}.push(*r)); }},
      {a.notificationExample(), "bell",
       [r] {
         startTask("feature_test_page: NotificationExampleRoute{}.pus", NotificationExampleRoute{}.push(*r));
       }},
      {t->pages().about().checkUpdate(), "update",
       [self, c] {
         if (self)
           startTask("feature_test_page: simulateUpdateCheck",
                     simulateUpdateCheck(QPointer<QWidget>(self.data()), c));
       }},
      {a.softUpdateSheet(), "update",
       [r, success] {
         UpdateBottomSheetCallbacks cb;
         // Closes the sheet first and then shows the toast on this page; the other two callbacks
         // add just a toast.
         cb.onUpdate = [r, ok = success(QStringLiteral("Update clicked!"))] {
           r->pop();
           ok();
         };
         cb.onRemindLater = success(QStringLiteral("Remind later clicked!"));
         cb.onIgnore = success(QStringLiteral("Ignore clicked!"));
         startTask("feature_test_page: push", r->push(QStringLiteral("/UpdateBottomSheet/0.1.1/false"), cb));
       }},
      {a.forceUpdateSheet(), "update",
       [r, success] {
         // The same route as above with "true" as the last path segment, and with neither a
         // remind-later nor an ignore callback.
         UpdateBottomSheetCallbacks cb;
         cb.onUpdate = [r, ok = success(QStringLiteral("Force update clicked!"))] {
           r->pop();
           ok();
         };
         startTask("feature_test_page: push", r->push(QStringLiteral("/UpdateBottomSheet/1.0.0/true"), cb));
       }},
      {a.quotaExceeded(), "block",
       [r] {
         startTask("feature_test_page: QuotaExceededPageRoute{}.push(", QuotaExceededPageRoute{}.push(*r));
       }},
      {a.apkDownload(), "download",
       [r] {
         startTask("feature_test_page: UpdateDownloadTestRoute{}.push", UpdateDownloadTestRoute{}.push(*r));
       }},
      {a.connectionRefresh(), "sync",
       [c] {
         startTask("feature_test_page: read", c->read(connectionControllerProvider.notifier())->refresh());
       }},
      {a.errorDisplay(), "warning",
       [r] {
         startTask("feature_test_page: ErrorDisplayTestRoute{}.push(*", ErrorDisplayTestRoute{}.push(*r));
       }},
  };
}

void FeatureTestPage::build() {
  // These two watches drive the rebuild: a tap on a chip stores a level, the stored value changes,
  // and the next build marks the matching chip.
  const auto t = watch(translationsProvider);
  const LeafLogLevel stored = watch(Preferences::leafLogLevel);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c.white);
  setPalette(pal);
  QPointer<FeatureTestPage> self(this);

  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 12, 20, 24);
  column->setSpacing(12);
  column->addWidget(profileLabel(t->pages().featureTest().sections().logLevel(), text.title, c.textPrimary, body));
  auto* chips = new QWidget(body);
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  for (auto level : enumValues<LeafLogLevel>()) {
    auto* chip = new LevelChip(
        levelLabel(*t, level), level == stored,
        [self, level] {
          if (self) startTask("feature_test_page: setLeafLogLevel", self->setLeafLogLevel(level));
        },
        chips);
    chip->setObjectName("feature_test_level_" + enumName(level));
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  column->addWidget(chips);
  column->addSpacing(8);
  column->addWidget(profileLabel(t->pages().featureTest().sections().actions(), text.title, c.textPrimary, body));

  // Cleared and refilled with the rows, so that it lists the labels of the current build in their
  // order on the page.
  labels_.clear();
  int index = 0;
  // The returned vector is a temporary that the range-for keeps alive for the whole loop; the row
  // gets its own copy of action.run.
  for (auto& action : actions()) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    // 56 high: 18 above and below a 20-high line.
    line->setContentsMargins(0, 18, 0, 18);
    line->setSpacing(12);
    line->addWidget(new ActionIcon(action.icon, row));
    auto* label = profileLabel(action.label, text.body, c.textPrimary, row);
    label->setObjectName("feature_test_action_label");
    line->addWidget(label, 1);
    line->addWidget(new SvgImage(assets::svg::arrowRight, QSizeF(20, 20)));
    QeltListItemWarpParams wp;
    wp.child = row;
    wp.padding = ui::ZorvaInsets{0, 0, 0, 0};
    wp.onTap = action.run;
    auto* warp = new QeltListItemWarp(wp, body, *container().read(userViewsClockProvider));
    // Incremented before use, so the names count from 1: the first row is feature_test_action_1.
    // Inserting an action renumbers the rows after it.
    warp->setObjectName(QStringLiteral("feature_test_action_%1").arg(++index));
    warp->setAccessibleName(action.label);
    column->addWidget(warp);
    auto* divider = new QWidget(body);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, c.border);
    divider->setPalette(dp);
    column->addWidget(divider);
    labels_ << action.label;
  }
  column->addStretch(1);

  QeltSnapScrollViewParams sp;
  sp.title = t->pages().featureTest().title();
  sp.children = {body};
  Router* r = router_;
  sp.onBack = [r] {
    if (r && r->canPop()) r->pop();
  };
  auto* scroll = new QeltSnapScrollView(std::move(sp));
  // Hiding and detaching take the old content out of the layout at once. Deletion waits for the
  // event loop, so an event still being handled inside it does not lose its widget.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = scroll;
  layout()->addWidget(scroll);
}

QCoro::Task<> FeatureTestPage::setLeafLogLevel(LeafLogLevel level) {
  QPointer<FeatureTestPage> self(this);
  ProviderContainer* c = &container();
  // The level is stored before anything else, so it stays chosen even when the reload below fails.
  co_await c->read(Preferences::leafLogLevel.notifier())->update(level);
  // Read after the wait, so it tells the state at this moment rather than at the tap.
  const auto connection = c->read(connectionControllerProvider);
  // A function rather than a value: the texts are looked up when a toast is due, after the waits,
  // and so follow a language changed meanwhile.
  const auto t = [c] { return c->read(translationsProvider); };
  // Without a connected core there is nothing to reload, and the flow goes straight to the success
  // toast.
  if (connection.valueOrNull() && connection.valueOrNull()->connectionStatus == CoreStatus::connected) {
    const auto result = co_await c->read(singboxServiceProvider)->reloadRouteAndDns();
    if (!self) co_return;
    // Returns after the failure toast, so that the success toast does not follow it.
    if (const auto failure = result.failureOrNull()) {
      showFailureToast(*failure, *t());
      co_return;
    }
  }
  if (self) showSuccessToast(t()->pages().featureTest().logLevelUpdated(), self);
}

QCoro::Task<> FeatureTestPage::refreshNodeCache() {
  QPointer<FeatureTestPage> self(this);
  ProviderContainer* c = &container();
  // There are two ways to fail: an exception, kept here, and a Failure returned by the service,
  // kept below. Both are reported after the try block, behind a single check that the page still
  // exists.
  std::exception_ptr thrown;
  std::shared_ptr<const Failure> failed;
  try {
    // The database and the service come from the container, so closing the page does not stop the
    // work; it just leaves out the toast.
    auto database = c->read(db::appDatabaseProvider);
    auto service = c->read(nodeServiceProvider);
    co_await NodeDao(*database).clearAllNodes();
    // The forced refresh: refreshIfNeeded would skip within 300 s and leave
    // the emptied table as it is.
    const auto result = co_await service->refresh();
    failed = result.failureOrNull();
    // Also runs when the refresh returned a failure, because the nodes have been cleared by then
    // in either case. A throw skips it.
    c->invalidate(connectionControllerProvider);
  } catch (...) {
    thrown = std::current_exception();
  }
  if (!self) co_return;
  const auto t = c->read(translationsProvider);
  if (thrown) {
    showErrorToast(errorText(thrown), self);
  } else if (failed) {
    showFailureToast(*failed, *t);
  } else {
    showSuccessToast(t->pages().home().connection().header().refreshSuccess(), self);
  }
}

QCoro::Task<> FeatureTestPage::shareLeafLogs() {
  QPointer<FeatureTestPage> self(this);
  ProviderContainer* c = &container();
  std::exception_ptr thrown;
  try {
    const AppDirectoriesData dirs = co_await readFuture(*c, appDirectoriesProvider);
    const auto exported = co_await AppDirectories::exportLeafLogs(dirs);
    // With the page gone there is no widget to open the share sheet from, so the exported file is
    // not offered.
    if (!self) co_return;
    logger().debug("export leaf logs: path=" + exported.path + ", source=" + exported.sourcePath +
                   ", size=" + QString::number(exported.archiveSize));
    auto sheet = c->read(shareSheetProvider);
    const auto result =
        co_await sheet->shareFiles(self, {ShareFile{exported.path, QStringLiteral("application/zip"), QString()}});
    logger().debug("share leaf logs result: " + result.raw);
  } catch (...) {
    thrown = std::current_exception();
  }
  if (thrown && self) showErrorToast(errorText(thrown), self);
}

QCoro::Task<> FeatureTestPage::shareDiagnosticArchive() {
  QPointer<FeatureTestPage> self(this);
  ProviderContainer* c = &container();
  // Kept for the whole coroutine, because the same service creates the archive and later cleans it
  // up.
  TicketDiagnosticArchiveService archives;
  // Declared outside the try block so that the cleanup can still reach the archive after sharing
  // has thrown. It stays empty when an earlier step or create() itself throws, and then there is
  // nothing to clean up.
  std::optional<TicketDiagnosticArchive> built;
  std::exception_ptr thrown;
  try {
    const AppDirectoriesData dirs = co_await readFuture(*c, appDirectoriesProvider);
    const UserModel user = co_await readFuture(*c, userControllerProvider);
    std::optional<QStringList> lines;
    const auto platform = c->read(leafRuntimePlatformProvider);
    // On Windows and Linux the lines come from the service's log stream. Elsewhere, or when the
    // wait runs out, `lines` stays empty and the archive is created without them.
    if (platform == LeafRuntimePlatform::windows || platform == LeafRuntimePlatform::linux)
      lines = co_await latestLogLines(c->read(singboxServiceProvider), kLogLinesWaitMs);
    built = co_await archives.create(dirs, lines, user.id);
    // A closed page skips the sharing but not the cleanup further down.
    if (self) {
      const QString name = QFileInfo(built->filePath).fileName();
      auto sheet = c->read(shareSheetProvider);
      // Awaited, so that the cleanup does not begin before shareFiles has finished with the file.
      const auto result =
          co_await sheet->shareFiles(self, {ShareFile{built->filePath, QStringLiteral("application/zip"), name}});
      logger().debug("share diagnostic archive result: " + result.raw + ", size=" +
                     QString::number(built->sizeBytes) + ", sha256=" + built->sha256);
    }
  } catch (...) {
    // Only stored here: co_await is not allowed inside a handler, and the cleanup below has to
    // wait.
    thrown = std::current_exception();
  }
  if (thrown && self) showErrorToast(errorText(thrown), self);
  // Always: the archive never stays behind, also after an error or a closed page.
  if (built) {
    // Has its own try block, so that a failed cleanup ends as a log entry instead of leaving the
    // coroutine as an exception.
    try {
      co_await archives.cleanup(*built);
    } catch (...) {
      // The type only: a file error's message can hold a local path.
      logger().warning("failed to clean up shared diagnostic archive: " +
                       thrownTypeName(std::current_exception()));
    }
  }
}

void registerFeatureTestPage(RoutePageRegistry& registry) {
  registerPage<FeatureTestPageRoute>(registry, [](const FeatureTestPageRoute&, const PageContext& c) -> QWidget* {
    return new FeatureTestPage(c.container, &c.router);
  });
  registerPage<ErrorDisplayTestRoute>(registry, [](const ErrorDisplayTestRoute&, const PageContext& c) -> QWidget* {
    // The callback runs long after this function has returned, so it captures the router's address
    // and not the context reference.
    Router* r = &c.router;
    return new ErrorDisplayTestPage(c.container, [r] {
      if (r->canPop()) r->pop();
    });
  });
  registerPage<UpdateDownloadTestRoute>(registry, [](const UpdateDownloadTestRoute&, const PageContext& c) -> QWidget* {
    return new UpdateDownloadTestPage(c.container);
  });
}

}  // namespace zorva
