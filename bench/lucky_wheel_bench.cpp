// Frames of the lucky wheel: one frame of a spin at the large-window scale
// 1.970 (the cached disc turned by a transform, behind it the cached clouds)
// and one frame of an eight-coin flight half way (all copies drawn).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "core/localization/translations_provider.h"
#include "core/theme/app_theme.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_animation_controller.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_widget_animation.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/state/provider_container.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/provider_scope.h"

using namespace zorva;

namespace {

// A loaded check-in state without the data layer behind it.
class FixedCheckIn : public CheckInController {
 public:
  // Finishes without suspending, so the state is there as soon as the task is run.
  QCoro::Task<CheckInState> build() override {
    CheckInState s;
    s.tempLotteryBalance = 3;
    co_return s;
  }
};

// Members are destroyed in reverse order: the window with its child widgets first, then the
// container they were given, then the clock the container hands out. Keep this order when adding
// members. The clock override captures this, so a Scene has to stay where it was constructed.
struct Scene {
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'735'000'000'000)};
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> window;

  explicit Scene(QSize size) {
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        translationsProvider.overrideWith(
            [](Ref) { return std::shared_ptr<const Translations>(buildTranslations(AppLocale::en)); }),
        luckyWheelClockProvider.overrideWith([this](Ref) { return static_cast<Clock*>(&clock); }),
        checkInControllerProvider.overrideWith([] { return std::make_shared<FixedCheckIn>(); }),
    });
    window = std::make_unique<QWidget>();
    window->resize(size);
    // Theme and provider scope are attached before the window is shown and before the benchmarks
    // add children to it.
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    setProviderScope(window.get(), container.get());
    window->show();
    QApplication::processEvents();
  }
};

void BM_WheelSpinFrameAtScale1970(benchmark::State& state) {
  Scene scene(QSize(2000, 1600));
  // The window is the parent and deletes the wheel, which happens while the container it refers to
  // is still alive.
  auto* wheel = new Wheel(*scene.container, makeCounterKey(), 1.970, scene.window.get());
  // 88 px are left free on both sides: 2000 - 176 = 1824 px for the wheel.
  wheel->setGeometry(88, 0, 2000 - 176, wheel->preferredHeight());
  wheel->show();
  QApplication::processEvents();
  wheel->startSpin(std::nullopt);
  // The cast drops the fraction and the 1 makes up for it: 318 * 1.970 = 626.46 becomes 626, then
  // 627 rows, enough for the whole disc area.
  const QSize area(wheel->width(), static_cast<int>(318 * 1.970) + 1);
  QImage frame(area, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter warm(&frame);
    wheel->paintDiscArea(warm);  // the caches are made once, before timing
  }
  for (auto _ : state) {
    scene.clock.advance(Milliseconds(16));  // the spin's tick moves the angle
    // The image keeps the last frame's pixels, and translucent edges would build up over them
    // without this.
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    wheel->paintDiscArea(p);
  }
  // Read after the last frame; it shows in the report how far the spin had turned.
  state.counters["angle"] = wheel->angle();
}
BENCHMARK(BM_WheelSpinFrameAtScale1970)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EightCoinFlightFrame(benchmark::State& state) {
  Scene scene(QSize(1280, 800));
  // The flight's two ends. The source is centred across the window (481 + 318 / 2 = 640) and the
  // target is a small square near the right edge. flyCoin is handed the window and not these
  // widgets, so they are placed and shown before it is called.
  auto* source = new AnimationTarget(AnimationTarget::kLuckyWheelContainer, nullptr, scene.window.get());
  source->setGeometry(481, 300, 318, 318);
  auto* target = new AnimationTarget(AnimationTarget::kQeltCoin, nullptr, scene.window.get());
  target->setGeometry(1224, 138, 24, 24);
  source->show();
  target->show();
  QApplication::processEvents();
  QApplication::processEvents();
  FlyingAnimationController* flight =
      flyCoin(scene.window.get(), svgPixmap(assets::svg::coin, QSizeF(80, 80), 1.0), [] {}, [] {});
  QApplication::processEvents();
  // The clock moves once and then stands still, so each iteration paints the same moment of the
  // flight and the samples can be compared.
  scene.clock.advance(Milliseconds(880));
  QImage frame(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    flight->paintCopies(p);
  }
}
BENCHMARK(BM_EightCoinFlightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Has to precede QApplication, whose constructor reads it; a value set from outside takes
  // precedence.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
