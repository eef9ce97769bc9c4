// The membership views on the UI thread. The narrow purchase page (420 x 860):
// one scroll step, i.e. a new offset through the header and close-button
// effects, then the page drawn as one frame.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/app_theme.h"
#include "feature/membership/presentation/purchase_bottom_sheet.h"
#include "feature/membership/presentation/purchase_bottom_bar.h"
#include "feature/user/data/user_service.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/scroll_view.h"

using namespace zorva;

namespace {

template <typename T>
T awaitTask(QCoro::Task<T> task) {
  std::optional<T> value;
  auto drive = [&value](QCoro::Task<T> t) -> QCoro::Task<> { value.emplace(co_await std::move(t)); };
  auto running = drive(std::move(task));
  while (!value) QApplication::processEvents();
  return std::move(*value);
}

// A signed-in Pro subscriber, as the user stream reports it; nothing else
// of the service is reached from the page.
class BenchUserService : public UserService {
 public:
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

}  // namespace

static void BM_NarrowPurchasePageScrollStep(benchmark::State& state) {
  PurchaseWorld w;
  auto* page = new PurchaseBottomSheet(*w.container, &w.window);
  page->resize(420, 860);
  w.window.show();
  // The scroll effects come in 100 ms after the first frame.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (!page->listenersInstalled() && std::chrono::steady_clock::now() < until)
    QApplication::processEvents();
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
    offset += 8;
    if (offset > base + 72) offset = base - 24;
    engine.jumpTo(offset);
    QPainter p(&frame);
    page->render(&p);
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["header progress"] = page->headerProgress();
}
BENCHMARK(BM_NarrowPurchasePageScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
