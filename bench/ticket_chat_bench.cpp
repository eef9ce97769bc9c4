// The chat of a support ticket at 1280 x 800: 300 messages, 100 of them with
// an image. First build of the page, one scroll step (layout and paint), and
// the longest gap between 1 ms UI-thread ticks while 12 large network
// thumbnails are fetched and decoded (both off the UI thread).
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "bootstrap/composition_root.h"
#include "core/localization/date_time_formatter.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/app_text_theme.h"
#include "core/theme/app_theme.h"
#include "feature/ticket/presentation/chat/chat_detail_page.h"
#include "feature/ticket/presentation/chat/chat_message_list.h"
#include "feature/ticket/presentation/controller/ticket_chat_detail_controller.h"
#include "feature/ticket/presentation/image/ticket_image_cache.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/stream/stream.h"
#include "platform/ui/provider_scope.h"

namespace {

using namespace zorva;

// A 2400 x 1800 JPEG with enough detail to cost a real decode.
QByteArray bigJpeg(int seed) {
  // At four bytes a pixel this is 2400 * 1800 * 4, about 17 MB once decoded, so each thumbnail
  // costs far more to decode than to show.
  QImage image(2400, 1800, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    // Format_RGB32 holds one 32-bit QRgb per pixel, so a row can be filled as an array of them.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgb((x * 7 + seed * 13) & 255, (y * 5 + x) & 255, ((x ^ y) + seed) & 255);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 85);
  return bytes;
}

// Serves JPEGs over loopback HTTP from a thread of its own. The pictures are encoded before that
// thread starts and are only read afterwards, so the handler needs no lock.
class ImageServer {
 public:
  ImageServer() {
    for (int i = 0; i < 4; ++i) images_.push_back(bigJpeg(i).toStdString());
    server_.Get(R"(/img/(\d+)\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
      // Any number is answered, though only four pictures exist: /img/1002.jpg gets picture 1002 %
      // 4 = 2. Callers can thus ask for as many distinct URLs as they like without further
      // encoding.
      const int n = std::stoi(req.matches[1]);
      res.set_header("Cache-Control", "max-age=3600");
      res.set_content(images_[std::size_t(n) % images_.size()], "image/jpeg");
    });
    // The port is bound here and not in the thread, so port_ is set before the constructor returns
    // and url() can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // stop() must come first: it makes listen_after_bind() return, and join() would otherwise wait
  // forever.
  ~ImageServer() {
    server_.stop();
    thread_.join();
  }
  QString url(int n) const { return QStringLiteral("http://127.0.0.1:%1/img/%2.jpg").arg(port_).arg(n); }

 private:
  httplib::Server server_;
  std::vector<std::string> images_;
  int port_ = 0;
  std::thread thread_;
};

ImageServer& imageServer() {
  static ImageServer server;
  return server;
}

// Builds a fixed ticket, the same on every call, with message ids 1 to 300 spaced 100 seconds
// apart.
TicketModel bigTicket() {
  TicketModel t;
  t.id = 1;
  t.issueType = IssueType::connection;
  t.createdAt = QDateTime::fromString("2024-05-01T09:00:00Z", Qt::ISODate);
  for (int i = 0; i < 300; ++i) {
    TicketMessageModel m;
    m.id = i + 1;
    m.ticketId = 1;
    // Senders alternate in blocks of three: messages 0 to 2 come from the user, 3 to 5 from
    // support, 6 to 8 from the user again.
    m.senderType = (i / 3) % 2 ? SenderType::support : SenderType::user;
    m.createdAt = t.createdAt.addSecs(i * 100);
    m.content = i % 3 == 2 ? QString()
                           : QStringLiteral(
                                 "Message %1: the connection dropped again after a few "
                                 "minutes on the office network.")
                                 .arg(i);
    // The same test that left the text empty adds the picture, so i = 2, 5, ... 299 are image-only
    // messages. Their URL numbers run from 1002 to 1299, apart from the lower ones that the
    // thumbnail benchmark uses.
    if (i % 3 == 2) m.images = QStringList{imageServer().url(1000 + i)};
    t.messages.push_back(m);
  }
  return t;
}

// Replaces the real chat controller and emits the whole ticket at once. The ticket is added before
// the stream is handed out, so it is already there when the page starts to listen.
class FixedChat : public TicketChatDetailController {
 public:
  FixedChat() : TicketChatDetailController(1) {}
  Stream<TicketModel> build() override {
    out_.add(bigTicket());
    return out_.stream();
  }

 private:
  StreamController<TicketModel> out_{StreamKind::single};
};

// Finishes without suspending and yields a default-constructed user, so no account has to be
// loaded.
class NoUser : public UserController {
 public:
  QCoro::Task<UserModel> build() override { co_return UserModel{}; }
};

struct Fixture {
  Fixture() {
    // What the root view does at start, long before a chat opens: it sets the
    // formatting language, the theme and the application font.
    DateTimeFormatter::setDefaultLanguage(QStringLiteral("en"));
    // The image host encodes its pictures when it starts: before any timing.
    imageServer();
    std::vector<ProviderOverride> o = compositionRootOverrides();
    const QString prefs = dir.filePath("prefs.json");
    // The path is captured by value because the override is called after this constructor's local
    // is gone.
    o.push_back(preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }));
    o.push_back(
        ticketChatDetailControllerProvider(1).overrideWith([] { return std::make_shared<FixedChat>(); }));
    o.push_back(userControllerProvider.overrideWith([] { return std::make_shared<NoUser>(); }));
    container = std::make_unique<ProviderContainer>(std::move(o));
    // The root view's theme and application font, as it sets them at start.
    const AppTheme theme = AppTheme::forLocale(AppLocale::en);
    // Theme and font are in place before any page is made, so the first build does not include a
    // restyle caused by changing them.
    ui::ZorvaThemeHost::instance().setTheme(theme.qeltLightTheme());
    QApplication::setFont(AppTextTheme::create(theme.fontFamilies()).body.font());
    TicketImageCache::setDiskCacheDirectory(dir.filePath("images"));
  }
  // Declared before the container and so destroyed after it: the preferences file's directory
  // still exists while the container is torn down.
  QTemporaryDir dir;
  std::unique_ptr<ProviderContainer> container;
};

// Built on the first call, from inside a benchmark, when main() has already made the QApplication.
// A namespace-scope object would be built before main() and set the application font too early.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// The figures held to a goal, printed after the run.
struct Figures {
  // -1 means not measured. A run filtered to some benchmarks leaves the others at -1, and main()
  // prints only figures of 0 or more.
  double coldMs = -1, warmMedianMs = -1, scrollP99Ms = -1;
} figures;

// Handles events for at least `ms` milliseconds. It spins instead of sleeping, since without
// WaitForMoreEvents a call returns as soon as nothing is queued; the 5 limits how long one call
// keeps taking events.
void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The host owns the page as its parent. A caller may delete the page earlier, as BM_ChatFirstBuild
// does, or leave it to the host.
ChatDetailPage* openPage(QWidget* host) {
  auto* page = new ChatDetailPage(*fixture().container, 1, {}, true, host);
  page->resize(1280, 800);
  return page;
}

// Keeps its own timings, because the library's time per iteration also includes deleting the page
// and the 30 ms pump.
void BM_ChatFirstBuild(benchmark::State& state) {
  QWidget host;
  setProviderScope(&host, fixture().container.get());
  host.resize(1280, 800);
  host.show();
  std::vector<double> ms;
  for (auto _ : state) {
    // The images are not what this measures: keep their loads out of the way.
    TicketImageCache::clearMemory();
    QElapsedTimer t;
    t.start();
    auto* page = openPage(&host);
    // The host is already visible, and a child added to a visible parent stays hidden until it is
    // shown itself.
    page->show();
    while (page->pageCase() != QLatin1String("chat")) QCoreApplication::processEvents();
    // One more pass, so that events posted by the switch to the chat still fall within the timed
    // span.
    QCoreApplication::processEvents();
    ms.push_back(t.nsecsElapsed() / 1e6);
    state.counters["built_items"] = double(page->list()->built().size());
    delete page;
    // Lets work left over from the deleted page run now and not inside the next build's timing.
    pump(30);
  }
  // The first build still meets the page's own first-use costs: its styles,
  // the font sizes it uses, its icons.
  state.counters["cold_ms"] = ms.front();
  // The first sample is the cold one and is left out. This needs at least two iterations; the
  // fixed 15 leave 14 warm samples, whose median is read at index 7 after sorting.
  std::vector<double> warm(ms.begin() + 1, ms.end());
  std::sort(warm.begin(), warm.end());
  state.counters["median_ms"] = warm[warm.size() / 2];
  state.counters["max_ms"] = warm.back();
  figures.coldMs = ms.front();
  figures.warmMedianMs = warm[warm.size() / 2];
}
BENCHMARK(BM_ChatFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_ChatScrollFrame(benchmark::State& state) {
  QWidget host;
  setProviderScope(&host, fixture().container.get());
  host.resize(1280, 800);
  // Made before the host is shown, so the page becomes visible along with it and needs no show()
  // of its own.
  auto* page = openPage(&host);
  host.show();
  while (page->pageCase() != QLatin1String("chat")) QCoreApplication::processEvents();
  // Work still pending from the first build is done here, so it does not count towards the first
  // scroll steps.
  pump(50);
  QScrollBar* bar = page->list()->verticalScrollBar();
  std::vector<double> ms;
  int direction = 1;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    int next = bar->value() + direction * 96;
    // Turns round at either end. With a maximum of 1000 and the bar at 960, next is 1056: the
    // direction flips, the bar is clamped to 1000, and the following step goes to 904.
    if (next >= bar->maximum() || next <= 0) direction = -direction;
    bar->setValue(std::clamp(next, 0, bar->maximum()));
    // repaint() paints before it returns, so the paint is in the measured time; update() would
    // only queue it.
    host.repaint();
    ms.push_back(t.nsecsElapsed() / 1e6);
    QCoreApplication::processEvents();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  // With 400 samples p95 is index 380 and p99 index 396, which leaves three slower frames above
  // it.
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["max_ms"] = ms.back();
  figures.scrollP99Ms = ms[ms.size() * 99 / 100];
}
BENCHMARK(BM_ChatScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_UiGapsWhileTwelveThumbnailsDecode(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    TicketImageCache::clearMemory();
    QStringList urls;
    // Rounds 0 to 4 use the numbers 0 to 11, 100 to 111, up to 400 to 411. From round 10 on they
    // would run into the chat's own image URLs, which start at 1002.
    for (int i = 0; i < 12; ++i) urls << imageServer().url(round * 100 + i);  // new URLs: no disk hits
    ++round;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    std::vector<double> gaps;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    // Whatever holds the UI thread delays the next tick, so its length shows up as the gap since
    // the last one.
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      gaps.push_back((now - last) / 1e6);
      last = now;
    });
    tick.start();
    bool done = false;
    // The count runs on across rounds, so only the difference belongs to this one.
    const int decodedBefore = TicketImageCache::decodeCount();
    // The list and the flag are parameters, not captures: parameters live in the coroutine's
    // frame, while captures would die with the temporary lambda at the end of this statement, with
    // the coroutine still suspended.
    auto run = [](QStringList u, bool* flag) -> QCoro::Task<> {
      co_await TicketImageCache::precacheNetworkImages(u, 400);
      *flag = true;
    }(urls, &done);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick.stop();
    // Counters are overwritten in each round, so the report shows the last one.
    state.counters["decoded"] = TicketImageCache::decodeCount() - decodedBefore;
    state.counters["wall_ms"] = clock.nsecsElapsed() / 1e6;
    std::sort(gaps.begin(), gaps.end());
    // There are no gaps if loading ends before the first tick.
    state.counters["gap_p95_ms"] = gaps.empty() ? 0 : gaps[gaps.size() * 95 / 100];
    state.counters["gap_max_ms"] = gaps.empty() ? 0 : gaps.back();
  }
}
BENCHMARK(BM_UiGapsWhileTwelveThumbnailsDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication, whose constructor picks the platform plugin. Offscreen needs no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // In the form the bench summary collects: figure, then its goal.
  struct Held {
    const char* what;
    double ms;
    int goalMs;
  };
  const Held held[] = {{"chat first build, cold    ", figures.coldMs, 50},
                       {"chat first build, warm p50", figures.warmMedianMs, 8},
                       {"chat scroll frame, p99    ", figures.scrollP99Ms, 8}};
  for (const Held& h : held)
    if (h.ms >= 0) std::printf("%s = %7.2f x 1 ms (goal < %d)\n", h.what, h.ms, h.goalMs);
  return 0;
}
