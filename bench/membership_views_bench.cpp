// The membership views on the UI thread. Desktop centre: one 1280x800 frame
// of the shown page (a member's hero, the history table of 500 rows), one
// rebuild of the page after a tab change with its next frame, and for scale a
// history of 500 entries none of which was shown before, with its frame.
// The narrow purchase page (420 x 860): one scroll step, i.e. a new offset
// through the header and close-button effects, then the page drawn as one
// frame.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/app_theme.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/membership/presentation/desktop_membership_center_view.h"
#include "feature/membership/presentation/membership_balance_change_controller.h"
#include "feature/membership/presentation/membership_tab_filter.h"
#include "feature/membership/presentation/purchase_bottom_bar.h"
#include "feature/membership/presentation/purchase_bottom_sheet.h"
#include "feature/user/data/user_service.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/scroll_view.h"
#include "support/goal_reporter.h"

using namespace zorva;

namespace {

// Runs a coroutine to its end from plain synchronous code: a wrapper coroutine stores the result
// in value while this thread keeps processing events. The task has to finish with a value, as
// nothing else ends the loop.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
  std::optional<T> value;
  // The task goes in as a parameter, so it lives in the wrapper's own frame. The lambda captures
  // value by reference, so both drive and value must outlive the wrapper; waiting in the loop
  // below sees to that.
  auto drive = [&value](QCoro::Task<T> t) -> QCoro::Task<> { value.emplace(co_await std::move(t)); };
  auto running = drive(std::move(task));
  while (!value) QApplication::processEvents();
  return std::move(*value);
}

// Gives queued work three passes, so that what one pass posts, such as a layout after a state
// change, can run in the next. It waits for no condition.
void settleEvents() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Supplies a fixed premium member, so the page gets its hero without a user service behind it.
class BenchMember : public UserController {
 public:
  QCoro::Task<UserModel> build() override {
    UserModel u;
    u.id = 42;
    u.currMembershipLineType = LineType::premium;
    u.premiumExpiresAt = QDateTime(QDate(2027, 3, 1), QTime(0, 0), Qt::UTC);
    co_return u;
  }
};

class BenchDevices : public DeviceController {
 public:
  QCoro::Task<std::vector<DeviceModel>> build() override {
    // Three devices keep the model's default type and the last one is a web device.
    std::vector<DeviceModel> out(4);
    out[3].deviceType = DeviceType::web;
    co_return out;
  }
};

// Builds rows newest first with falling ids: historyRows(500, 0) gives ids 500 down to 1,
// historyRows(500, 1000) gives 1500 down to 1001. Two histories share no id as long as their
// firstId values lie at least rowCount apart.
MembershipBalanceChangeController::List historyRows(int rowCount, std::int64_t firstId) {
  MembershipBalanceChangeController::List rows;
  for (int i = 0; i < rowCount; ++i) {
    MembershipBalanceChangeModel m;
    m.id = firstId + rowCount - i;
    m.userId = 42;
    m.membershipTypeName = static_cast<MembershipTypeName>(i % 35);
    m.lineType = static_cast<LineType>(i % 3);
    m.source = Source::paid;
    m.durationDisplay = QStringLiteral("30 days");
    m.durationSeconds = 2592000;
    // Every third row, starting with the first, has no transaction id; these are the same rows
    // whose line type is cast from 0.
    if (i % 3) m.transactionId = 1000 + i;
    // Rows lie one day apart. The product has to be 64-bit: row 499 is 43,113,600,000 ms back,
    // beyond a 32-bit int.
    m.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 - std::int64_t{i} * 86'400'000, Qt::UTC);
    rows.push_back(m);
  }
  return rows;
}

// A history that takes new entries when told.
class BenchChangingHistory : public MembershipBalanceChangeController {
 public:
  Stream<List> build() override {
    source_.add(historyRows(500, 0));
    return source_.stream();
  }
  void show(List rows) { source_.add(std::move(rows)); }

 private:
  // A member and not a local of build(), so that show() can push new rows into the stream the page
  // already listens to.
  StreamController<List> source_{StreamKind::latestValue};
};

class BenchHistory : public MembershipBalanceChangeController {
 public:
  Stream<List> build() override {
    // The rows are added before anyone can listen, so this depends on the latest-value kind
    // keeping them for a later listener. The local controller ends with build(), and the returned
    // stream has to carry them on.
    StreamController<List> source(StreamKind::latestValue);
    source.add(historyRows(500, 0));
    return source.stream();
  }
};

// Puts up what the desktop page needs in order: environment and theme, the container with its
// overrides, the loaded preferences, and last the window that carries theme and container.
struct MembershipBenchWorld {
  explicit MembershipBenchWorld(
      std::shared_ptr<MembershipBalanceChangeController> history = std::make_shared<BenchHistory>()) {
    // Set before the container exists, so that config paths taken from this variable lead into the
    // temporary directory and not to the user's own settings.
    qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toUtf8());
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    const QString prefs = dir.filePath("preferences.json");
    // The member and device factories make new objects, while the history factory returns the
    // instance passed in. That sharing lets a benchmark keep a pointer and change the history
    // under the open page.
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        userControllerProvider.overrideWith([] { return std::make_shared<BenchMember>(); }),
        deviceControllerProvider.overrideWith([] { return std::make_shared<BenchDevices>(); }),
        membershipBalanceChangeControllerProvider.overrideWith([history] { return history; }),
    });
    awaitTask(readFuture(*container, sharedPreferencesProvider));
    window.resize(1280, 800);
    ui::ZorvaTheme::attach(&window,
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    setProviderScope(&window, container.get());
    window.show();
  }
  // Members are destroyed in reverse order: the window with its child views first, then the
  // container those views were built on, then the directory. Keep this order when adding members.
  QTemporaryDir dir;
  std::unique_ptr<ProviderContainer> container;
  QWidget window;
};

// A signed-in Pro subscriber, as the user stream reports it; nothing else
// of the service is reached from the page.
class BenchUserService : public UserService {
 public:
  // The user goes into the stream at construction, before there is a listener. watchUser() hands
  // out that stream, while getUser() and getSummary() answer from user_, so both must be given the
  // same record.
  BenchUserService() {
    UserModel u;
    u.id = 7;
    u.username = "Bench";
    u.paymentCapability = PaymentCapability::full;
    u.currMembershipLineType = LineType::pro;
    u.isSubscriptionActive = true;
    u.activeSubscriptionType = MembershipTypeName::proY1;
    user_ = u;
    users_.add(Success(u));
  }
  QCoro::Task<Result<UserModel>> getUser(AuthSessionScope) override { co_return Success(user_); }
  QCoro::Task<Result<UserModel>> getSummary(AuthSessionScope) override { co_return Success(user_); }
  // The refresh and update calls succeed without touching user_ or the stream, so the page stays
  // in one state throughout a run.
  QCoro::Task<Result<Unit>> refresh(AuthSessionScope) override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> refreshIfNeeded(AuthSessionScope) override { co_return Success(Unit{}); }
  Stream<Result<UserModel>> watchUser() override { return users_.stream(); }
  QCoro::Task<Result<Unit>> updateUsername(UpdateUsernameRequest) override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> updateLanguage(UpdateLanguageRequest, AuthSessionScope) override {
    co_return Success(Unit{});
  }
  QCoro::Task<Result<Unit>> uploadAvatar(QString) override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> sendAccountDeletionVerificationCode() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> deleteCurrentUserAccount(QString, std::optional<AccountDeletionReason>,
                                                     std::optional<QString>) override {
    co_return Success(Unit{});
  }
  QCoro::Task<Result<std::optional<RefreshTokenResponse>>> triggerCacheWarmup(CacheWarmupRequest,
                                                                               AuthSessionScope) override {
    co_return Success(std::optional<RefreshTokenResponse>{});
  }

 private:
  UserModel user_;
  StreamController<Result<UserModel>> users_{StreamKind::latestValue};
};

// Unlike the desktop world, this one leaves the window hidden, so the benchmark can put the page
// in before the first show.
struct PurchaseWorld {
  PurchaseWorld() {
    qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    const QString prefs = dir.filePath("preferences.json");
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        userServiceProvider.overrideWithValue(std::static_pointer_cast<UserService>(users))});
    awaitTask(readFuture(*container, sharedPreferencesProvider));
    window.resize(420, 860);
    setProviderScope(&window, container.get());
  }
  QTemporaryDir dir;
  std::shared_ptr<BenchUserService> users = std::make_shared<BenchUserService>();
  std::unique_ptr<ProviderContainer> container;
  QWidget window;
};

// Opens the page as a child of the window, which owns it, and processes events until a known
// history row exists. The wait gives up after 50 rounds and returns the view either way, so the
// row count in the labels tells what was really built.
DesktopMembershipCenterView* openDesktopCentre(MembershipBenchWorld& w) {
  auto* view = new DesktopMembershipCenterView(*w.container, false, &w.window);
  view->setGeometry(0, 0, 1280, 800);
  view->show();
  for (int i = 0; i < 50 && !view->findChild<QWidget*>("desktop_membership.history_row.1"); ++i) settleEvents();
  settleEvents();
  return view;
}

// Counts descendants by object name, at any depth and hidden ones too, so the result is the number
// of row widgets in existence, not of rows visible in the window.
int historyRowsShown(QWidget* view) {
  int n = 0;
  for (auto* c : view->findChildren<QWidget*>()) n += c->objectName().startsWith("desktop_membership.history_row.");
  return n;
}

}  // namespace

// Desktop centre: the whole shown window drawn once.
static void BM_DesktopMembershipCentreFrame500Rows(benchmark::State& state) {
  MembershipBenchWorld w;
  auto* view = openDesktopCentre(w);
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    w.window.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.SetLabel(QString("%1 history rows; ms per 1280x800 frame").arg(historyRowsShown(view)).toStdString());
}
BENCHMARK(BM_DesktopMembershipCentreFrame500Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Desktop centre: a tab change rebuilds the page and the next frame is drawn.
static void BM_DesktopMembershipCentreRebuild500Rows(benchmark::State& state) {
  MembershipBenchWorld w;
  auto* view = openDesktopCentre(w);
  auto filter = w.container->read(membershipTabFilterProvider.notifier());
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  // Flipped before it is used: the first iteration sets premium, the second all, so from then on
  // each iteration really changes the tab.
  bool all = true;
  for (auto _ : state) {
    // The fixed history ignores the tab, so every rebuild has 500 rows.
    filter->set((all = !all) ? MembershipTabEnum::all : MembershipTabEnum::premium);
    // Lets queued rebuild work run before the drawing, so that both fall within the measured
    // iteration.
    settleEvents();
    w.window.render(&frame);
  }
  state.SetLabel(QString("%1 history rows; ms per rebuild and frame").arg(historyRowsShown(view)).toStdString());
}
// UseRealTime() appends "/real_time" to the reported name. The goal in main() names this benchmark
// in that full form, so the two must change together.
BENCHMARK(BM_DesktopMembershipCentreRebuild500Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: the history replaced by 500 entries never shown before, and the
// next frame.
static void BM_DesktopMembershipCentreNewHistory500Rows(benchmark::State& state) {
  auto history = std::make_shared<BenchChangingHistory>();
  MembershipBenchWorld w(history);
  auto* view = openDesktopCentre(w);
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  std::int64_t firstId = 0;
  for (auto _ : state) {
    // Ids run 1001 to 1500, then 2001 to 2500, and so never meet each other or the initial 1 to
    // 500. Making the 500 records is part of the measured time.
    history->show(historyRows(500, firstId += 1000));
    settleEvents();
    w.window.render(&frame);
  }
  state.SetLabel(
      QString("%1 history rows; ms per new history and frame").arg(historyRowsShown(view)).toStdString());
}
BENCHMARK(BM_DesktopMembershipCentreNewHistory500Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_NarrowPurchasePageScrollStep(benchmark::State& state) {
  PurchaseWorld w;
  auto* page = new PurchaseBottomSheet(*w.container, &w.window);
  page->resize(420, 860);
  w.window.show();
  // The scroll effects come in 100 ms after the first frame.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (!page->listenersInstalled() && std::chrono::steady_clock::now() < until)
    QApplication::processEvents();
  // Returning before the loop reports an error in place of a figure for a page whose scroll
  // effects are not running.
  if (!page->listenersInstalled()) {
    state.SkipWithError("the scroll listeners did not come in");
    return;
  }
  // The bar in the state the signed-in user gives it.
  QApplication::processEvents();
  if (!page->userRecordShown() || page->bar()->state().currMembershipLineType != LineType::pro) {
    state.SkipWithError("the purchase bar did not get the user");
    return;
  }
  auto& engine = page->scrollView()->engine();
  const double base = *page->headerBase();
  QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
  // Steps of 8 through the band where header and close button change.
  double offset = base - 24;
  for (auto _ : state) {
    // The offset goes up to base + 72 and then back to base - 24, which makes 13 positions. As the
    // step comes first, the very first frame is drawn at base - 16.
    offset += 8;
    if (offset > base + 72) offset = base - 24;
    engine.jumpTo(offset);
    QPainter p(&frame);
    page->render(&p);
    // The painter has to be finished before the image's pixels are read.
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  // Holds the progress at the last offset drawn, not an average, so it varies with the number of
  // iterations.
  state.counters["header progress"] = page->headerProgress();
}
BENCHMARK(BM_NarrowPurchasePageScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so the default must
  // be set before that. A value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  zorva::bench::runWithGoals({
      {"BM_DesktopMembershipCentreRebuild500Rows/real_time", "desktop membership centre rebuild, 500 rows",
       8},
  });
  return 0;
}
