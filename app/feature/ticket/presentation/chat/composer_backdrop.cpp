/*
 * Paints the pill and gives it a drop shadow whose costly blur is kept and reused. On the first
 * draw of a look, the toolkit's effect runs against a recording device, and the two pictures it
 * hands over are stored under a key. Later draws with an equal key paint those pictures and do not
 * reach paintEvent() through the effect. Whatever paintEvent() comes to depend on must therefore
 * be part of the key, or an old picture stays on screen.
 */
#include "feature/ticket/presentation/chat/composer_backdrop.h"

#include <QGraphicsDropShadowEffect>
#include <QPaintEngine>
#include <QPainter>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva {

namespace {

// Keeps the images and pixmaps drawn on it, in device coordinates.
class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF&) override {
    pixmaps.push_back({r.topLeft(), pixmap});
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
    images.push_back({r.topLeft(), image});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<std::pair<QPointF, QImage>> images;
  std::vector<std::pair<QPointF, QPixmap>> pixmaps;
};

class RecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  // Mutable because paintEngine() is const but has to hand out a writable engine.
  mutable RecordingEngine engine;

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight:
        // Large enough that the recorder's bounds do not cut off what the effect draws.
        return 1 << 20;
      case PdmWidthMM:
      case PdmHeightMM:
        // Millimetres at 96 dpi, 25.4 / 96 per pixel, in whole numbers: 1048576 * 254 is
        // 266338304, which still fits an int, and gives 277435.
        return (1 << 20) * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmNumColors:
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(metric);
    }
  }
};

// The drop shadow of a widget whose look is known by a key: the toolkit's
// effect draws the shadow image and then the widget's picture; both are
// recorded once per key and drawn again as they were, at the widget's place.
class RememberedDropShadow : public QGraphicsDropShadowEffect {
 public:
  struct Key {
    QSize size;
    QRgb border = 0, surface = 0;
    qreal ratio = 1;
    bool operator==(const Key&) const = default;
  };

  RememberedDropShadow(std::function<Key()> keyOf, QObject* parent)
      : QGraphicsDropShadowEffect(parent), keyOf_(std::move(keyOf)) {
    // Colour, offset and blur radius are the same for every instance and so are not in the key; if
    // one of them varied, widgets would be given each other's shadows.
    setColor(QColor(0, 0, 0, 0x14));
    setOffset(8, 4);
    setBlurRadius(20);
  }

  // Blurred by this effect (tests).
  int blurs = 0;

 protected:
  void draw(QPainter* painter) override {
    const QTransform world = painter->worldTransform();
    const QPointF origin(world.dx(), world.dy());
    // Only a whole-pixel move leaves the recorded pictures as they were.
    const bool moved = world.type() <= QTransform::TxTranslate && origin.x() == std::round(origin.x()) &&
                       origin.y() == std::round(origin.y());
    if (!moved) {
      QGraphicsDropShadowEffect::draw(painter);
      return;
    }
    Key key = keyOf_();
    // keyOf_ leaves the ratio at 1; the real one is known only from the device being painted on.
    key.ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const Recorded* recorded = find(key);
    if (!recorded) {
      RecordingDevice device;
      {
        // The inner scope ends this painter before the recordings are read and before its device
        // goes away.
        QPainter recorder(&device);
        QGraphicsDropShadowEffect::draw(&recorder);
      }
      const auto& e = device.engine;
      if (e.images.size() != 1 || e.pixmaps.size() != 1) {
        // Not the effect's usual two steps: let it draw itself each time.
        QGraphicsDropShadowEffect::draw(painter);
        return;
      }
      ++blurs;
      // Positions are stored relative to this paint's origin. A shadow recorded at (92, 184) with
      // origin (100, 200) is kept as (-8, -16); with origin (100, 150) it is later drawn at (92,
      // 134).
      recorded = remember(key, Recorded{e.images[0].first - origin, e.images[0].second,
                                        e.pixmaps[0].first - origin, e.pixmaps[0].second});
    }
    // The origin is already added to the positions below, so the translation must be off or it
    // would count twice.
    painter->setWorldTransform(QTransform());
    painter->drawImage(origin + recorded->shadowAt, recorded->shadow);
    painter->drawPixmap(origin + recorded->pictureAt, recorded->picture, QRectF());
    painter->setWorldTransform(world);
  }

 private:
  struct Recorded {
    QPointF shadowAt;
    QImage shadow;
    QPointF pictureAt;
    QPixmap picture;
  };
  // Shared by every composer: a page opened again finds its shadow blurred.
  static std::vector<std::pair<Key, Recorded>>& recordings() {
    static std::vector<std::pair<Key, Recorded>> all;
    return all;
  }
  static const Recorded* find(const Key& key) {
    for (const auto& [k, r] : recordings())
      if (k == key) return &r;
    return nullptr;
  }
  // A fifth recording pushes out the one stored first, however recently it was used. The returned
  // pointer leads into the vector and holds only until the next call.
  static const Recorded* remember(const Key& key, Recorded recorded) {
    auto& all = recordings();
    if (all.size() >= 4) all.erase(all.begin());
    all.emplace_back(key, std::move(recorded));
    return &all.back().second;
  }

  std::function<Key()> keyOf_;
};

}  // namespace

ComposerBackdrop::ComposerBackdrop(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("desktop_ticket_composer_backdrop"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGraphicsEffect(new RememberedDropShadow(
      [this] {
        // Read at each draw, so a resize or a change of theme leads to another key.
        const auto& s = ui::ZorvaSemanticThemeData::of(this);
        return RememberedDropShadow::Key{size(), s.border.rgba(), s.surface.rgba()};
      },
      this));
}

int ComposerBackdrop::blurCount() const {
  // The cast relies on the effect set in the constructor; no other may be put in its place.
  return static_cast<RememberedDropShadow*>(graphicsEffect())->blurs;
}

void ComposerBackdrop::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  p.setPen(QPen(s.border, 1));
  p.setBrush(s.surface);
  // Half a pixel inwards puts the 1-pixel border on pixel centres and inside the widget. At 200 x
  // 48 the rectangle is 199 x 47 and the corner radius 23.5, which makes the ends round.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

}  // namespace zorva
