// The developer tools: the channel sheet's choice, its refusal, the package
// page that only says it is Android-only here, and pictures of all three.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "component/button/qelt_button.h"
#include "component/lottie/lottie_icon_animation.h"
#include "core/localization/locale_settings.h"
#include "core/theme/app_theme.h"
#include "feature/app_update/presentation/view/update_test_tools.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "support/app_update_test.h"

namespace zorva::test {
namespace {

class UpdateTestToolsTest : public AppUpdateTest {
 protected:
  void SetUp() override {
    AppUpdateTest::SetUp();
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    LocaleSettings::instance().setLocale(AppLocale::en);
    makeContainer();
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    window->show();
  }
  void TearDown() override {
    window.reset();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    LocaleSettings::instance().setLocale(AppLocale::zhHans);
    AppUpdateTest::TearDown();
  }
  QString grab(QWidget* w, const QString& name) {
    w->setAutoFillBackground(true);
    w->resize(1280, 800);
    w->show();
    pumpUntil([] { return false; }, 40);
    const QString dir = QCoreApplication::applicationDirPath() + "/../png/app_update";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name + ".png";
    w->grab().save(path);
    return path;
  }
  QeltButton* buttonNamed(QWidget* in, const QString& name) {
    for (auto* b : in->findChildren<QeltButton*>())
      if (b->accessibleName() == name) return b;
    return nullptr;
  }
  std::unique_ptr<QWidget> window;
};

TEST_F(UpdateTestToolsTest, TheChannelSheetClosesWithAValidCodeAndItsRowOnly) {
  std::vector<std::optional<UpdateChannelTestSelection>> closed;
  auto* sheet = new UpdateChannelTestSheet(17, [&](auto s) { closed.push_back(s); }, window.get());
  EXPECT_EQ(sheet->versionInput()->text(), "17");
  EXPECT_EQ(updateChannelTestRows().size(), 9u);
  for (const QString bad : {"0", "", "  ", "-3"}) {
    sheet->versionInput()->setText(bad);
    sheet->selectChannel(DistributionChannel::iosTestflight);
  }
  EXPECT_TRUE(closed.empty());
  settle();
  EXPECT_GE(std::count(toasts.begin(), toasts.end(), QString("请输入有效的 versionCode")), 4);
  sheet->versionInput()->setText(" 120 ");
  sheet->selectChannel(DistributionChannel::iosTestflight);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], (UpdateChannelTestSelection{DistributionChannel::iosTestflight, 120}));
  // The following manual check asks the beta channel with 120.
  runTask(controller()->check(true, UpdateCheckOverride{closed[0]->versionCode, closed[0]->channel}));
  const auto asked = requestsTo("/api/v1/public/app/versions");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back()["target"], "/api/v1/public/app/versions?versionCode=120&channel=beta");
}

TEST_F(UpdateTestToolsTest, ThePackagePageOnlySaysItIsAndroidOnlyAndPictures) {
  auto* downloads = new UpdateDownloadTestPage(*container, window.get());
  grab(downloads, "update_download_test_page_en_1280x800");
  for (const QString name : {"Download APK", "Clear APK cache"}) {
    auto* b = buttonNamed(downloads, name);
    ASSERT_TRUE(b) << name.toStdString();
    b->qeltParams().onPressed();
  }
  settle();
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), QString("APK update test is Android only")), 2);
  QStringList texts;
  for (auto* l : downloads->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("APK download test"));
  EXPECT_TRUE(texts.contains("Complete APK files: 0"));
  EXPECT_TRUE(texts.contains("No complete APK files found."));

  downloads->hide();
  auto* sheet = new UpdateChannelTestSheet(17, [](auto) {}, window.get());
  grab(sheet, "update_channel_test_sheet_1280x800");
  sheet->hide();
  auto* example = new NotificationExamplePage(*container, window.get());
  grab(example, "notification_example_page_1280x800");
  // Three icons under "Lottie Animation"; a tap plays one.
  const auto icons = example->findChild<QWidget*>("notification_example_icons")->findChildren<LottieIconAnimation*>();
  ASSERT_EQ(icons.size(), 3);
  QTest::mouseClick(icons[1], Qt::LeftButton);
  EXPECT_TRUE(icons[1]->isPlaying());
  EXPECT_FALSE(icons[0]->isPlaying());
  buttonNamed(example, "检查通知权限")->qeltParams().onPressed();
  settle();
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), QString("通知权限已授予")), 1);
}

TEST(UpdateReminderTexts, TheDownloadSectionHoldsThePackageServiceTexts) {
  const auto en = buildTranslations(AppLocale::en);
  const auto& d = en->pages().updateReminder().download();
  EXPECT_EQ(d.started(), "Installation package download started");
  EXPECT_EQ(d.downloading(), "Downloading new version");
  EXPECT_EQ(d.preparing(), "Preparing download...");
  EXPECT_EQ(d.paused(), "Paused");
  EXPECT_EQ(d.waitingForWifi(), "Connect to Wi-Fi to resume automatically");
  EXPECT_EQ(d.failedBody(), "Please try again or check back later");
  EXPECT_EQ(d.progress(QString("37")), "37% downloaded");
  EXPECT_EQ(buildTranslations(AppLocale::zhHans)->pages().updateReminder().download().progress(QString("37")), "已下载 37%");
  EXPECT_EQ(buildTranslations(AppLocale::zhHant)->pages().updateReminder().download().progress(QString("37")), "已下載 37%");
  EXPECT_EQ(buildTranslations(AppLocale::ru)->pages().updateReminder().download().progress(QString("37")), "Загружено 37%");
}

}  // namespace
}  // namespace zorva::test
