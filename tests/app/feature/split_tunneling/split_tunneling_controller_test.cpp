#include <gtest/gtest.h>

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/split_tunneling/data/mock_split_tunneling_service.h"
#include "feature/split_tunneling/presentation/split_tunneling_controller.h"
#include "gen/translations.h"
#include "i18n/app_locale.h"
#include "platform/async/completer.h"
#include "recording_toast_host.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::RecordingToastHost;

using test::runTask;

// The first load waits until released.
class SlowLoadService : public MockSplitTunnelingService {
 public:
  Completer<> release;
  QCoro::Task<Result<SplitTunnelingSnapshot>> load() override {
    co_await release.wait();
    co_return co_await MockSplitTunnelingService::load();
  }
};

class SplitTunnelingControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { make(true); }
  void make(bool available) {
    auto toasts = toasts_;
    auto slow = slow_;
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        splitTunnelingAvailableProvider.overrideWithValue(available),
        splitTunnelingServiceProvider.overrideWith(
            [available, slow](Ref) -> std::shared_ptr<SplitTunnelingService> {
              if (!available)
                throw UnsupportedError("Split tunneling requires a real service in non-mock builds.");
              slow->release.complete();
              return slow;
            }),
        translationsProvider.overrideWith([](Ref) { return buildTranslations(AppLocale::en); }),
    });
    toastHost = std::make_unique<RecordingToastHost>(
        [toasts](ToastKind, const QString& text) { toasts->push_back(text); });
  }
  std::shared_ptr<SplitTunnelingController> controller() {
    return container->read(splitTunnelingControllerProvider.notifier());
  }
  AsyncValue<SplitTunnelingState> value() { return container->read(splitTunnelingControllerProvider); }
  void loaded() { runTask(readFuture(*container, splitTunnelingControllerProvider)); }

  std::shared_ptr<SlowLoadService> slow_ = std::make_shared<SlowLoadService>();
  std::shared_ptr<std::vector<QString>> toasts_ = std::make_shared<std::vector<QString>>();
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<RecordingToastHost> toastHost;
};

TEST_F(SplitTunnelingControllerTest, ChangesReplaceTheStateAndKeepTheDismissedReminder) {
  slow_ = std::make_shared<SlowLoadService>();
  auto slow = slow_;
  container = std::make_unique<ProviderContainer>(
      std::vector<ProviderOverride>{splitTunnelingServiceProvider.overrideWith(
          [slow](Ref) -> std::shared_ptr<SplitTunnelingService> { return slow; })});
  auto c = controller();
  EXPECT_TRUE(value().isLoading());
  c->dismissReminder();  // before the load: nothing
  slow->release.complete();
  loaded();
  EXPECT_FALSE(value().valueOrNull()->reminderDismissed);
  controller()->dismissReminder();
  EXPECT_TRUE(value().valueOrNull()->reminderDismissed);

  EXPECT_TRUE(runTask(controller()->setEnabled(false)));
  EXPECT_FALSE(value().valueOrNull()->enabled);
  SplitTunnelingRule r;
  r.domainOrIp = "new.example";
  EXPECT_TRUE(runTask(controller()->saveRule(r)));
  EXPECT_EQ(value().valueOrNull()->rules.size(), 11u);
  EXPECT_TRUE(value().valueOrNull()->reminderDismissed) << "kept across changes";
  EXPECT_TRUE(toasts_->empty());
}

TEST_F(SplitTunnelingControllerTest, FailuresShowOneGenericToastAndLeaveTheState) {
  loaded();
  EXPECT_FALSE(runTask(controller()->previewImport("  ")).has_value());
  EXPECT_FALSE(runTask(controller()->createShareId({})).has_value());
  ASSERT_EQ(toasts_->size(), 2u);
  EXPECT_EQ(toasts_->at(0), "An unknown error occurred. Please try again later.");
  EXPECT_EQ(runTask(controller()->createShareId({"mock-1"})), std::optional<QString>("0123456789000000"));

  int n = 0;
  while (value().valueOrNull()->rules.size() < 100) {
    SplitTunnelingRule r;
    r.domainOrIp = "f" + QString::number(n++) + ".example";
    ASSERT_TRUE(runTask(controller()->saveRule(r)));
  }
  SplitTunnelingRule extra;
  extra.domainOrIp = "extra.example";
  EXPECT_FALSE(runTask(controller()->saveRule(extra)));
  EXPECT_EQ(value().valueOrNull()->rules.size(), 100u);
  EXPECT_EQ(toasts_->size(), 3u);
}

TEST_F(SplitTunnelingControllerTest, FailuresReachTheToastLayer) {
  std::vector<std::pair<ToastKind, QString>> shown;
  RecordingToastHost host([&shown](ToastKind kind, const QString& text) { shown.emplace_back(kind, text); });
  auto slow = slow_;
  container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
      splitTunnelingAvailableProvider.overrideWithValue(true),
      splitTunnelingServiceProvider.overrideWith([slow](Ref) -> std::shared_ptr<SplitTunnelingService> {
        slow->release.complete();
        return slow;
      }),
      translationsProvider.overrideWith([](Ref) { return buildTranslations(AppLocale::en); }),
  });
  loaded();
  EXPECT_FALSE(runTask(controller()->previewImport("  ")).has_value());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, ToastKind::error);
  EXPECT_EQ(shown[0].second, "An unknown error occurred. Please try again later.");
}

TEST_F(SplitTunnelingControllerTest, UnavailableInProdBuilds) {
  make(false);
  EXPECT_ANY_THROW(runTask(readFuture(*container, splitTunnelingControllerProvider)));
  EXPECT_TRUE(value().hasError());
}

TEST(SplitTunnelingDestination, Validation) {
  struct Case {
    QString text;
    bool valid;
  };
  const Case cases[] = {
      {"Example.COM", true},
      {"  example.com  ", true},
      {"1.2.3", true},
      {"10.0.0.1", true},
      {"010.000.000.001", true},
      {"", false},
      {"localhost", false},
      {"https://example.com", false},
      {"256.1.1.1", false},
      {"-bad.example", false},
      {"bad-.example", false},
      {QString(64, 'a') + ".com", false},
      {QString(63, 'a') + ".com", true},
      {QString(62, 'a') + "." + QString(62, 'b') + "." + QString(62, 'c') + "." + QString(61, 'd') + ".com",
       false},
      {QString(62, 'a') + "." + QString(62, 'b') + "." + QString(62, 'c') + "." + QString(60, 'd') + ".com",
       true},
      {"a..example", false},
      {"example.com.", false},
      {"*.example.com", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitTunnelingController::isValidDestination(c.text), c.valid) << c.text.toStdString();
}

}  // namespace
}  // namespace zorva
