/*
 * Shows a picture under a fixed square frame and lets the user drag, zoom and turn it. Decoding
 * fills original_, and shown_ is that picture in its current quarter turn; topLeft_ and
 * baseScale() * scale_ place shown_ in widget coordinates. Each edit changes these values, then
 * clamps so that the picture keeps covering the frame, then reports through changed(). cropState()
 * maps the frame back into picture pixels for the actual crop. Edits do nothing until the state is
 * loaded.
 */
#include "feature/user/presentation/avatar_image_editor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include <qcoro/qcorofuture.h>

#include "core/data/multipart_body.h"

namespace zorva {

namespace {

constexpr int kTurnMs = 200;
constexpr double kWheelStep = 1.1;

struct Decoded {
  QByteArray bytes;
  QImage image;
};

// Runs on a pool thread and therefore touches no widget. Every failure comes back as a null image,
// which load() turns into the failed state.
Decoded decodeFile(const QString& path) {
  QFile f(path);
  Decoded d;
  // A picture the backend would refuse is not read at all (told by its size).
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxUploadFileBytes) return d;
  // Reads one byte past the limit, so a file that has grown since the size check is noticed on the
  // next line.
  d.bytes = f.read(kMaxUploadFileBytes + 1);
  if (d.bytes.size() > kMaxUploadFileBytes) return {};
  QBuffer buffer(&d.bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Applies the orientation stored in the file, so all later coordinates refer to the upright
  // picture.
  reader.setAutoTransform(true);
  d.image = reader.read();
  return d;
}

}  // namespace

AvatarImageEditor::AvatarImageEditor(AvatarImageEditorOptions options, QWidget* parent)
    : QWidget(parent), o_(std::move(options)) {
  setObjectName("avatar_image_editor");
  setMouseTracking(false);
  turn_ = new QVariantAnimation(this);
  turn_->setDuration(kTurnMs);
  turn_->setEasingCurve(QEasingCurve::OutCubic);
  connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    animatedAngle_ = v.toDouble();
    update();
  });
  connect(turn_, &QVariantAnimation::finished, this, [this] {
    // The turned picture replaces the animation; the point under the frame's
    // centre stays there.
    const QRectF c = cropRect();
    // Must be computed before shown_ is replaced, because baseScale() depends on the size of
    // shown_.
    const double k = baseScale() * scale_;
    const QPointF q = (c.center() - topLeft_) / k;
    const double oldWidth = shown_.width();
    quarterTurns_ = (quarterTurns_ + 1) % 4;
    // Turned from the original each time, not from the last result, so repeated turns do not add
    // up resampling.
    shown_ = original_.transformed(QTransform().rotate(-90.0 * quarterTurns_));
    animatedAngle_ = 0;
    // Anticlockwise: (x, y) of the old picture is (y, oldWidth - x) of the new.
    const QPointF turned(q.y(), oldWidth - q.x());
    topLeft_ = c.center() - turned * (baseScale() * scale_);
    clamp();
    changed();
  });
}

AvatarImageEditor::~AvatarImageEditor() = default;

QCoro::Task<> AvatarImageEditor::load(QString path) {
  setState(LoadState::loading);
  QPointer<AvatarImageEditor> self(this);
  Decoded d = co_await QtConcurrent::run(decodeFile, path);
  // The editor may have been deleted while the file was decoded.
  if (!self) co_return;
  if (d.image.isNull()) {
    self->setState(LoadState::failed);
    co_return;
  }
  self->setLoaded(std::move(d.bytes), std::move(d.image));
}

void AvatarImageEditor::loadBytes(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return setState(LoadState::failed);
  setLoaded(std::move(bytes), std::move(image));
}

void AvatarImageEditor::setLoaded(QByteArray bytes, QImage image) {
  bytes_ = std::move(bytes);
  original_ = std::move(image);
  shown_ = original_;
  quarterTurns_ = 0;
  // Cleared first because fit() gives up while the widget has no width; resizeEvent then fits the
  // picture later.
  fitted_ = false;
  fit();
  // Comes before changed(), since editDetails() is empty until the state is loaded.
  setState(LoadState::loaded);
  changed();
}

void AvatarImageEditor::setState(LoadState s) {
  state_ = s;
  update();
  if (onLoadStateChanged) onLoadStateChanged(s);
}

QRectF AvatarImageEditor::cropRect() const {
  // A 400 x 600 widget with margin 38 gets a side of 324 at (38, 138). The minimum of 1 keeps a
  // tiny widget from giving a zero or negative frame, by which the crop could not be scaled.
  const double side = std::max(1.0, std::min(width(), height()) - 2 * o_.cropMargin);
  return QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
}

double AvatarImageEditor::baseScale() const {
  if (shown_.isNull()) return 1;
  const QRectF c = cropRect();
  // The larger ratio makes the picture cover the frame: 1000 x 500 in a frame of 324 gives 0.324
  // and 0.648, so it is drawn 648 x 324.
  return std::max(c.width() / shown_.width(), c.height() / shown_.height());
}

void AvatarImageEditor::fit() {
  if (shown_.isNull() || width() <= 0) return;
  scale_ = 1;
  const QRectF c = cropRect();
  const double k = baseScale();
  topLeft_ = c.center() - QPointF(shown_.width() * k / 2.0, shown_.height() * k / 2.0);
  focal_ = c.center();
  fitted_ = true;
}

void AvatarImageEditor::clamp() {
  if (shown_.isNull()) return;
  const QRectF c = cropRect();
  const double k = baseScale() * scale_;
  const double w = shown_.width() * k, h = shown_.height() * k;
  // std::clamp needs its lower bound not above the upper, which rests on the picture covering the
  // frame, so scale_ must not drop below 1. With a frame from 38 to 362 and a width of 648, x may
  // run from -286 to 38.
  topLeft_.setX(std::clamp(topLeft_.x(), c.right() - w, c.left()));
  topLeft_.setY(std::clamp(topLeft_.y(), c.bottom() - h, c.top()));
}

void AvatarImageEditor::changed() {
  update();
  if (o_.onEditChanged) {
    if (auto d = editDetails()) o_.onEditChanged(*d);
  }
}

std::optional<AvatarEditDetails> AvatarImageEditor::editDetails() const {
  if (state_ != LoadState::loaded || !fitted_) return std::nullopt;
  return AvatarEditDetails{scale_, cropRect(), focal_};
}

void AvatarImageEditor::setScale(double scale, QPointF focal) {
  if (state_ != LoadState::loaded) return;
  scale = std::clamp(scale, 1.0, o_.maxScale);
  const double k0 = baseScale() * scale_;
  // The picture point under the focal position, which is put back there after the zoom. With focal
  // x 200, left edge -124 and base scale 0.648, q is 500; going from scale 1 to 2 moves the left
  // edge to 200 - 500 * 1.296 = -448.
  const QPointF q = (focal - topLeft_) / k0;
  scale_ = scale;
  focal_ = focal;
  topLeft_ = focal - q * (baseScale() * scale_);
  clamp();
  changed();
}

void AvatarImageEditor::rotate(double degrees) {
  // Quarter turns anticlockwise only; one at a time.
  if (state_ != LoadState::loaded || rotating() || degrees != -90) return;
  turn_->setStartValue(0.0);
  turn_->setEndValue(-90.0);
  turn_->start();
}

bool AvatarImageEditor::rotating() const { return turn_->state() == QAbstractAnimation::Running; }

void AvatarImageEditor::reset() {
  if (state_ != LoadState::loaded) return;
  // An animation stopped midway does not emit finished, so the pending turn is dropped and the
  // angle has to be cleared by hand.
  turn_->stop();
  animatedAngle_ = 0;
  quarterTurns_ = 0;
  shown_ = original_;
  fit();
  changed();
}

std::optional<CropEditorState> AvatarImageEditor::cropState() const {
  if (state_ != LoadState::loaded || !fitted_) return std::nullopt;
  const QRectF c = cropRect();
  const double k = baseScale() * scale_;
  CropEditorState s;
  s.rawImageData = bytes_;
  // Frame in pixels of the turned picture. For the 1000 x 500 picture at k 0.648 with its left
  // edge at -286, x is (38 + 286) / 0.648 = 500 and the width 324 / 0.648 = 500: the right half.
  s.cropRect = QRectF((c.left() - topLeft_.x()) / k, (c.top() - topLeft_.y()) / k, c.width() / k, c.height() / k);
  // The raw bytes are unturned, so the angle goes along in radians, negative for anticlockwise:
  // one turn is -π/2.
  s.editDetails = CropEditorState::EditDetails{-M_PI / 2 * quarterTurns_, true};
  return s;
}

void AvatarImageEditor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  if (state_ != LoadState::loaded) return;
  const QRectF c = cropRect();
  const double k = baseScale() * scale_;
  p.save();
  if (animatedAngle_ != 0) {
    // Turns about the frame's centre, the same point the finished handler keeps in place, so the
    // picture does not jump when the animation ends.
    p.translate(c.center());
    p.rotate(animatedAngle_);
    p.translate(-c.center());
  }
  p.drawImage(QRectF(topLeft_, QSizeF(shown_.width() * k, shown_.height() * k)), shown_);
  p.restore();
  if (o_.dimOutside) {
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    outside.addRect(c);
    // The frame lies inside both rectangles and is counted twice, so odd-even filling leaves it
    // clear and dims only the surround.
    outside.setFillRule(Qt::OddEvenFill);
    p.fillPath(outside, QColor(0, 0, 0, 77));
  }
  // Drawn last, so the frame lies over both picture and dimming.
  if (o_.painter) o_.painter(p, c, dragFrom_.has_value());
}

void AvatarImageEditor::resizeEvent(QResizeEvent*) {
  // Only the first usable size fits the picture; later resizes keep the user's zoom and just
  // clamp.
  if (!fitted_) fit();
  clamp();
  update();
}

void AvatarImageEditor::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || state_ != LoadState::loaded) return;
  dragFrom_ = e->position();
  update();
}

void AvatarImageEditor::mouseMoveEvent(QMouseEvent* e) {
  if (!dragFrom_) return;
  topLeft_ += e->position() - *dragFrom_;
  // Moves on even when clamp() holds the picture at an edge, so dragging back takes effect at
  // once.
  dragFrom_ = e->position();
  clamp();
  changed();
}

void AvatarImageEditor::mouseReleaseEvent(QMouseEvent*) {
  dragFrom_.reset();
  update();
}

void AvatarImageEditor::wheelEvent(QWheelEvent* e) {
  if (state_ != LoadState::loaded) return;
  const double notches = e->angleDelta().y() / 120.0;
  if (notches == 0) return;
  // A standard wheel step is 120 units, so finer devices give fractions of a notch. Two notches
  // multiply the scale by 1.21, one back divides it by 1.1; setScale limits the result.
  setScale(scale_ * std::pow(kWheelStep, notches), e->position());
  e->accept();
}

}  // namespace zorva
