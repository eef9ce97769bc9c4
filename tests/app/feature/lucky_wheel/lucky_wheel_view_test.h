#pragma once
// The lucky wheel views over the real controllers, the fake backend and a
// temporary database, in a themed window on the fixture's fake clock: the
// views' timings move only when the test advances the clock.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include "../rewards/support/rewards_test.h"
#include "component/tooltip/qelt_tooltip.h"
#include "core/localization/translations_provider.h"
#include "core/theme/app_theme.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/ui/provider_scope.h"

namespace zorva::test {

class LuckyWheelViewTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    QeltTooltip::setClock(clock);
    // Colour transitions of the design system would run on the real clock.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    useLocale(AppLocale::en);
  }
  void TearDown() override {
    watching.cancel();
    window.reset();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    RewardsTest::TearDown();
  }

  // A new container and window in `locale`, signed in, today being the clock's date.
  void useLocale(AppLocale l, QSize size = QSize(1280, 800)) {
    watching.cancel();
    window.reset();
    locale = l;
    extraOverrides = {translationsProvider.overrideWith([l](Ref) {
      return std::shared_ptr<const Translations>(buildTranslations(l));
    })};
    makeContainer();
    signIn();
    today = clock.now().toLocalTime().date().toString(Qt::ISODate).toStdString();
    wheel({{"today", today}});
    window = std::make_unique<QWidget>();
    window->resize(size);
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(l).qeltLightTheme()));
    setProviderScope(window.get(), container.get());
    window->setAutoFillBackground(true);
    window->show();
    settle();
  }
  void wheel(const nlohmann::json& state) { backend.postControl("/__control/lucky-wheel", state); }
  // Keeps the check-in controller alive and loaded, as an open page does.
  void openState() {
    watching = container->listen(checkInControllerProvider, [](const auto&, const auto&) {});
    ASSERT_TRUE(pumpUntil([&] { return container->read(checkInControllerProvider).hasValue(); }));
  }
  CheckInState state() { return *container->read(checkInControllerProvider).valueOrNull(); }
  void step(Milliseconds total, Milliseconds frame = Milliseconds(16)) {
    for (Milliseconds done{0}; done < total; done += frame) {
      clock.advance(std::min(frame, total - done));
      QApplication::processEvents();
    }
    settle();
  }
  // Moves the clock without running the event loop (answers wait meanwhile).
  void advanceOnly(Milliseconds total, Milliseconds frame = Milliseconds(16)) {
    for (Milliseconds done{0}; done < total; done += frame) clock.advance(std::min(frame, total - done));
  }
  void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
  }
  // The views have no meta-objects of their own: found by their C++ type.
  template <class T>
  T* find(const char* name = nullptr) {
    // Closed routes are deleted later; they are gone for the test at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (name && w->objectName() != QLatin1String(name)) continue;
      if (auto* t = dynamic_cast<T*>(w)) return t;
    }
    return nullptr;
  }
  // build/test/screens/<name>.png
  QString grab(const QString& name) {
    settle();
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../screens");
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(name + ".png");
    window->grab().toImage().save(path);
    return path;
  }

  AppLocale locale = AppLocale::en;
  std::string today;
  std::unique_ptr<QWidget> window;
  Subscription watching;
};

}  // namespace zorva::test
