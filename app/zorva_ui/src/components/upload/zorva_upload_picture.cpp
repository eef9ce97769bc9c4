/*
 * Lays out a wrapping grid of picture tiles with an optional add tile, and builds each tile for
 * its status: a picture, an upload in progress or an error. A tile's constructor creates the
 * children its status needs; after that, hover, focus and touch only change flags, and refresh()
 * turns those into the overlay's visibility and a repaint. The grid's height and its child
 * positions both come from placements(), so they agree for a given width. The dashed outline
 * helper serves both the add tile and the uploading tile.
 */
#include "components/upload/zorva_upload_picture.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QVariantAnimation>
#include <cmath>

#include "components/button/zorva_icon_button.h"
#include "foundation/icons/zorva_icons.h"
#include "foundation/text/zorva_text.h"
#include "foundation/text/zorva_toolkit_texts.h"
#include "foundation/theme/zorva_selection_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

// Walks the outline by arc length and returns each dash as an open polyline, so dashes bend round
// the corners. The caller strokes the result with a pen of width w.
QPainterPath zorvaDashedRoundedBorder(const QRectF& tile, double w, double radius, double dashLength,
                                      double dashGap) {
  // Half the pen width inwards, so the stroke's outer edge meets the tile's edge; the radius
  // shrinks by the same amount to keep the corners concentric.
  QRectF r = tile.adjusted(w / 2, w / 2, -w / 2, -w / 2);
  double rr = std::max(0.0, radius - w / 2);
  QPainterPath outline;
  outline.addRoundedRect(r, rr, rr);
  QPainterPath dashes;
  double length = outline.length();
  // With no dash length there is nothing to draw, and if the gap were zero too the loop below
  // would not advance.
  if (dashLength <= 0) return dashes;
  for (double d = 0; d < length; d += dashLength + dashGap) {
    // The last dash stops at the end of the outline: with length 93, dash 6 and gap 4 it starts at
    // 90 and ends at 93.
    double end = std::min(d + dashLength, length);
    // Points lie at most one unit apart: a dash of 4 gets 5 points. The minimum of two keeps the
    // division by steps - 1 valid for very short dashes.
    int steps = std::max(2, static_cast<int>(std::ceil(end - d)) + 1);
    for (int i = 0; i < steps; ++i) {
      QPointF pt = outline.pointAtPercent(outline.percentAtLength(d + (end - d) * i / (steps - 1)));
      if (i == 0)
        dashes.moveTo(pt);
      else
        dashes.lineTo(pt);
    }
  }
  return dashes;
}

namespace {
// A clickable picture for the hover overlay. It runs its action on release, and only if the
// pointer is still inside, so dragging off cancels.
class Icon : public QWidget {
 public:
  Icon(QWidget* parent, SvgGenImage img, double size, QColor color, std::function<void()> action)
      : QWidget(parent), img_(std::move(img)), color_(color), action_(std::move(action)) {
    setFixedSize(static_cast<int>(size), static_cast<int>(size));
    setCursor(Qt::PointingHandCursor);
    setProperty("zorvaRole", "button");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintSvg(p, QRectF(rect()), img_, color_);
  }
  // Accepting the press keeps it from going on to the tile underneath and makes the matching
  // release arrive here.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint()) && action_) action_();
    e->accept();
  }

 private:
  SvgGenImage img_;
  QColor color_;
  std::function<void()> action_;
};

// The tile's solid border, drawn over the picture; the pointer passes through.
class Border : public QWidget {
 public:
  explicit Border(QWidget* parent) : QWidget(parent) {
    setObjectName("zorva_upload_picture.item_border");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaUploadPictureThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double w = t.borderWidth;
    p.setPen(QPen(t.border, w));
    double r = std::max(0.0, t.radius - w / 2);
    p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), r, r);
  }
};

// Tints the tile and carries the action icons. Its corners use the tile's radius so the tint does
// not spill past the rounded border.
class Overlay : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaUploadPictureThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.radius, t.radius);
    p.fillPath(path, t.overlayColor);
  }
};

// The tile that asks the owner for another picture. Icon and label are centred as one block, with
// the icon placed on resize and the label drawn on paint.
class AddTile : public QWidget {
 public:
  AddTile(const ZorvaUploadPictureParams& p, QWidget* parent)
      : QWidget(parent), label_(p.addLabel), fill_(this) {
    setObjectName("zorva_upload_picture.add");
    // Shared by tap and keyboard activation, with feedback before the add itself. The callbacks
    // are copied into the lambda, so it does not depend on the parameter object living on.
    auto run = [onAdd = p.onAdd, feedback = p.onAddFeedback] {
      if (feedback) feedback();
      if (onAdd) onAdd();
    };
    interaction_ = new ZorvaInteractionRegion(this);
    interaction_->setOnTap(run);
    auto* activation = new ZorvaActivationRegion(this, run);
    activation->setOutlineRadius(ZorvaUploadPictureThemeData::of(parent).radius);
    connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
    setProperty("zorvaRole", "button");  // before the first accessibility event
    setProperty("zorvaExcludeChildren", true);
    setAccessibleName(p.addSemanticLabel);
    auto* icon = new ZorvaIcon({{"assets/icons/upload_picture_add.svg"}}, 20, std::nullopt, this);
    icon->setObjectName("zorva_upload_picture.add_icon");
    icon_ = icon;
    const auto& t = ZorvaUploadPictureThemeData::of(parent);
    int s = static_cast<int>(t.tileSize);
    setFixedSize(s, s);
    // Jump rather than animate, so the tile does not fade in from an unset colour.
    fill_.jumpTo(t.tileBackground);
  }
  // The children outlive this part of the object: a hover change while they
  // go must not reach sync().
  ~AddTile() override { disconnect(interaction_, nullptr, this, nullptr); }
  QColor drawnFill() const { return fill_.value(); }

 protected:
  void sync() {
    const auto& t = ZorvaUploadPictureThemeData::of(this);
    const auto& sem = ZorvaSemanticThemeData::of(this);
    auto s = interaction_->states();
    // Pressed is tested first because a pressed tile is usually hovered as well.
    QColor c = s.pressed ? sem.pressedBackground : s.hovered ? sem.hoverBackground : t.tileBackground;
    fill_.animateTo(c, sem.effectiveInteractionDuration(this));
  }
  void resizeEvent(QResizeEvent*) override {
    const auto& t = ZorvaUploadPictureThemeData::of(this);
    static_cast<ZorvaIcon*>(icon_)->setColor(t.addIconColor);
    double total = t.addIconSize + t.labelGap + t.labelStyle.lineHeight();
    icon_->setFixedSize(static_cast<int>(t.addIconSize), static_cast<int>(t.addIconSize));
    icon_->move(static_cast<int>((width() - t.addIconSize) / 2), static_cast<int>((height() - total) / 2));
  }
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaUploadPictureThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.radius, t.radius);
    p.fillPath(path, fill_.value());
    double total = t.addIconSize + t.labelGap + t.labelStyle.lineHeight();
    double y = (height() - total) / 2 + t.addIconSize + t.labelGap;
    drawLine(p, QRectF(t.addPadding, y, width() - 2 * t.addPadding, t.labelStyle.lineHeight()), label_,
             t.labelStyle, t.labelColor, Qt::AlignCenter);
    p.setPen(QPen(t.border, t.borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(zorvaDashedRoundedBorder(QRectF(rect()), t.borderWidth, t.radius, t.dashLength, t.dashGap));
  }

 private:
  QString label_;
  ZorvaInteractionRegion* interaction_;
  QWidget* icon_;
  ZorvaTransition<QColor> fill_;
};
}  // namespace

// Builds the whole tile for the status in the parameters. The steps after the switch rely on the
// children it made, and the closing refresh() sets their visibility and stacking.
ZorvaUploadPictureTile::ZorvaUploadPictureTile(ZorvaUploadPictureTileParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  const auto& t = ZorvaUploadPictureThemeData::of(parent);
  int s = static_cast<int>(t.tileSize);
  setFixedSize(s, s);
  // Makes Qt send the hover events that event() listens for.
  setAttribute(Qt::WA_Hover);
  activation_ = new ZorvaActivationRegion(this, [this] {
    if (p_.onTap) p_.onTap();
  });
  activation_->setOutlineRadius(t.radius);
  activation_->setEnabled(static_cast<bool>(p_.onTap) &&
                          p_.status != ZorvaUploadPictureTileStatus::uploading);
  connect(activation_, &ZorvaActivationRegion::focusOutlineChanged, this, [this] { refresh(); });
  // Listens application-wide because focus landing on a child, such as the delete action, sends no
  // focus event to the tile itself.
  connect(qApp, &QApplication::focusChanged, this, [this] { onFocusChanged(); });
  if (p_.onTap && p_.status != ZorvaUploadPictureTileStatus::uploading) setCursor(Qt::PointingHandCursor);
  // A picture without a tap has no node of its own; an error without one is
  // an image; an uploading tile stands for its whole box.
  if (p_.status == ZorvaUploadPictureTileStatus::uploading) {
    setProperty("zorvaRole", "group");
    setProperty("zorvaExcludeChildren", true);
  } else if (p_.onTap) {
    setProperty("zorvaRole", "button");
  } else if (p_.status == ZorvaUploadPictureTileStatus::error) {
    setProperty("zorvaRole", "image");
  }
  if (p_.status == ZorvaUploadPictureTileStatus::normal)
    setAccessibleName(p_.semanticLabel.value_or(QString()));
  switch (p_.status) {
    case ZorvaUploadPictureTileStatus::normal: {
      if (p_.image) {
        // Reparenting gives the tile ownership of the picture widget; ignoring the mouse, set
        // below, lets presses reach the tile.
        p_.image->setParent(this);
        p_.image->setGeometry(rect());
        p_.image->setAttribute(Qt::WA_TransparentForMouseEvents);
        p_.image->setObjectName("zorva_upload_picture.preview_opacity");
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), t.radius, t.radius);
        // A child is not clipped to its parent's rounded shape, so the picture gets its own mask.
        // The mask has whole-pixel edges, which the smooth border drawn on top helps to cover.
        p_.image->setMask(QRegion(clip.toFillPolygon().toPolygon()));
        auto* effect = new QGraphicsOpacityEffect(p_.image);
        effect->setOpacity(t.previewOpacity);
        p_.image->setGraphicsEffect(effect);
      }
      // The overlay exists only in hover mode, so other code must expect overlay_ to be null. The
      // stretches on both sides centre the two icons.
      if (hoverMode()) {
        overlay_ = new Overlay(this);
        overlay_->setObjectName("zorva_upload_picture.hover_overlay");
        overlay_->setGeometry(rect());
        auto* row = new QHBoxLayout(overlay_);
        row->setSpacing(static_cast<int>(t.actionGap));
        row->addStretch(1);
        auto* preview = new Icon(overlay_, {"assets/icons/upload_picture_preview.svg"}, t.actionIconSize,
                                 t.overlayIconColor, [this] {
                                   if (p_.onTap) p_.onTap();
                                 });
        preview->setObjectName("zorva_upload_picture.preview_action");
        preview->setAccessibleName(p_.semanticLabel.value_or(QString()));
        auto* del = new Icon(overlay_, {"assets/icons/upload_picture_delete.svg"}, t.actionIconSize,
                             t.overlayIconColor, [this] {
                               if (p_.onDelete) p_.onDelete();
                             });
        del->setObjectName("zorva_upload_picture.delete_action");
        // Only the delete icon needs its own activation region: the tile's region already runs
        // onTap, which is what the preview icon does.
        new ZorvaActivationRegion(del, [this] {
          if (p_.onDelete) p_.onDelete();
        });
        row->addWidget(preview);
        row->addWidget(del);
        row->addStretch(1);
        overlay_->hide();
      }
      new Border(this);
      findChild<QWidget*>("zorva_upload_picture.item_border")->setGeometry(rect());
      break;
    }
    case ZorvaUploadPictureTileStatus::uploading: {
      setObjectName("zorva_upload_picture.uploading");
      // Draws nothing itself: paintEvent() paints the bar and moves this widget to the same place.
      // Its name tells whether the progress is known.
      progressTrack_ = new QWidget(this);
      progressTrack_->setObjectName(p_.progress ? "zorva_upload_picture.progress_track"
                                                : "zorva_upload_picture.progress_indeterminate");
      progressTrack_->setAttribute(Qt::WA_TransparentForMouseEvents);
      // Without a progress value, a 0 to 1 sweep repeats without end, and each step asks for a
      // repaint that reads the current value.
      if (!p_.progress) {
        indeterminate_ = new QVariantAnimation(this);
        indeterminate_->setStartValue(0.0);
        indeterminate_->setEndValue(1.0);
        indeterminate_->setDuration(1800);
        indeterminate_->setLoopCount(-1);
        connect(indeterminate_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        indeterminate_->start();
      }
      setAccessibleName(p_.uploadingLabel.value_or(QString()));
      if (p_.progress) setProperty("zorvaValue", progressValueText());
      break;
    }
    case ZorvaUploadPictureTileStatus::error:
      setObjectName("zorva_upload_picture.error");
      setAccessibleName(p_.semanticLabel.value_or(p_.caption.value_or(QString())));
      {
        auto* icon =
            new ZorvaIcon({{"assets/icons/upload_picture_error.svg"}}, t.errorIconSize, t.errorColor, this);
        icon->setObjectName("zorva_upload_picture.error_icon");
        // Must match the caption height used in paintEvent(), so that icon and caption stay
        // centred as one block.
        double total = t.errorIconSize + t.errorIconGap +
                       paragraphHeight(p_.caption.value_or(QString()), t.labelStyle, t.errorTextWidth, 2);
        icon->move(static_cast<int>((t.tileSize - t.errorIconSize) / 2),
                   static_cast<int>((t.tileSize - total) / 2));
      }
      break;
  }
  // A normal tile offers deletion through the overlay instead; the other two statuses get a button
  // that stays visible in the top right corner.
  if (p_.status != ZorvaUploadPictureTileStatus::normal && p_.onDelete) {
    ZorvaIconButtonParams bp;
    bp.icon = new ZorvaIcon({{"assets/icons/upload_picture_delete.svg"}}, t.actionIconSize, t.errorColor);
    bp.label = zorvaDeleteButtonLabel();
    bp.onPressed = p_.onDelete;
    bp.size = 28;
    bp.iconSize = t.actionIconSize;
    bp.borderRadius = 1600;
    deleteAction_ = new ZorvaIconButton(std::move(bp), this);
    deleteAction_->setObjectName(p_.status == ZorvaUploadPictureTileStatus::uploading
                                     ? "zorva_upload_picture.uploading_delete_action"
                                     : "zorva_upload_picture.error_delete_action");
    int inset = static_cast<int>(t.borderWidth + 2);
    // The 28 is the button size set above. With an 80 wide tile and a border of 1 the inset is 3
    // and the button starts at x = 49.
    deleteAction_->move(width() - inset - 28, inset);
  }
  // With neither tap nor delete the picture lets the mouse through to whatever is behind; in hover
  // mode it must still receive events to reveal the overlay.
  if (p_.status == ZorvaUploadPictureTileStatus::normal && !p_.onTap)
    setAttribute(Qt::WA_TransparentForMouseEvents, !hoverMode());
  refresh();
}

// Focus moves while the children go; stop listening before that.
ZorvaUploadPictureTile::~ZorvaUploadPictureTile() { disconnect(qApp, nullptr, this, nullptr); }

// Focus on the tile itself or on its delete action counts as focused.
void ZorvaUploadPictureTile::onFocusChanged() {
  QWidget* f = QApplication::focusWidget();
  // Outside hover mode this stays false. Moving focus between the tile and its delete action
  // leaves it true, so the overlay does not flicker.
  bool now = hoverMode() && f && (f == this || isAncestorOf(f));
  if (now == focused_) return;
  focused_ = now;
  refresh();
}

// Only a normal tile with a delete callback has an overlay; this one test also decides how
// presses, hover and focus are treated.
bool ZorvaUploadPictureTile::hoverMode() const {
  return p_.status == ZorvaUploadPictureTileStatus::normal && static_cast<bool>(p_.onDelete);
}

bool ZorvaUploadPictureTile::overlayShown() const {
  // Any one reason is enough, so losing the hover does not hide the overlay while focus is still
  // inside.
  return hoverMode() && (touchRevealed_ || hovered_ || focused_);
}

QString ZorvaUploadPictureTile::progressValueText() const {
  if (!p_.progress) return QString();
  // Rounds to a whole percent: 0.256 becomes "26%".
  return QString::number(static_cast<int>(std::lround(*p_.progress * 100))) + "%";
}

QSize ZorvaUploadPictureTile::sizeHint() const { return size(); }

// Applies the flags to the widgets. The order of the raises matters: the overlay goes above the
// picture, then the border above the overlay, so the tint does not cover it.
void ZorvaUploadPictureTile::refresh() {
  if (overlay_) {
    overlay_->setVisible(overlayShown());
    overlay_->raise();
    if (auto* b = findChild<QWidget*>("zorva_upload_picture.item_border")) b->raise();
  }
  update();
}

bool ZorvaUploadPictureTile::event(QEvent* e) {
  if (hoverMode()) {
    // Both event families are handled alike; setting the flag twice is harmless. The event still
    // goes on to QWidget so that its normal handling takes place.
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::Enter) {
      hovered_ = true;
      refresh();
    } else if (e->type() == QEvent::HoverLeave || e->type() == QEvent::Leave) {
      hovered_ = false;
      refresh();
    }
  }
  return QWidget::event(e);
}

void ZorvaUploadPictureTile::mousePressEvent(QMouseEvent* e) {
  // Remembers that the press began here, so a release counts as a tap only when both ends of the
  // gesture are inside.
  pressInside_ = true;
  if (hoverMode()) {
    pressInside_ = false;  // a press on the body runs nothing in hover mode
    // Fingers and styluses (either end) reveal; a mouse never does. A press
    // that the system made up from a touch counts as a touch.
    auto type = e->pointingDevice() ? e->pointingDevice()->type() : QInputDevice::DeviceType::Mouse;
    bool touch = type == QInputDevice::DeviceType::TouchScreen || type == QInputDevice::DeviceType::Stylus ||
                 type == QInputDevice::DeviceType::Airbrush || e->source() != Qt::MouseEventNotSynthesized;
    // The overlay is still hidden when this press arrives, so the first touch only reveals the
    // icons and a later one can use them.
    if (touch && !overlayShown()) {
      touchRevealed_ = true;
      refresh();
    }
  }
  e->accept();
}

void ZorvaUploadPictureTile::mouseReleaseEvent(QMouseEvent* e) {
  bool inside = rect().contains(e->position().toPoint());
  if (pressInside_ && inside && p_.onTap && p_.status != ZorvaUploadPictureTileStatus::uploading) p_.onTap();
  pressInside_ = false;
  e->accept();
}

// Paints the uploading and error looks. A normal tile draws nothing here, since its picture,
// overlay and border are child widgets.
void ZorvaUploadPictureTile::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaUploadPictureThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box(rect());
  if (p_.status == ZorvaUploadPictureTileStatus::uploading) {
    QPainterPath path;
    path.addRoundedRect(box, t.radius, t.radius);
    p.fillPath(path, t.tileBackground);
    p.setPen(QPen(t.border, t.borderWidth));
    p.drawPath(zorvaDashedRoundedBorder(box, t.borderWidth, t.radius, t.dashLength, t.dashGap));
    double band = t.progressPadding * 2 + t.progressHeight;
    double total = t.labelStyle.lineHeight() + t.labelGap + band;
    double y = (box.height() - total) / 2;
    drawLine(p, QRectF(4, y, box.width() - 8, t.labelStyle.lineHeight()),
             p_.uploadingLabel.value_or(QString()), t.labelStyle, t.labelColor, Qt::AlignCenter);
    QRectF bar((box.width() - t.progressWidth) / 2,
               y + t.labelStyle.lineHeight() + t.labelGap + t.progressPadding, t.progressWidth,
               t.progressHeight);
    // Rounded outwards to whole pixels, so the widget covers the full bar even at fractional
    // positions.
    progressTrack_->setGeometry(bar.toAlignedRect());
    QPainterPath clip;
    double r = std::min(t.progressRadius, t.progressHeight / 2);
    clip.addRoundedRect(bar, r, r);
    p.save();
    // Clipping gives the track and the moving fill the same rounded ends; the save and restore
    // around it keep the clip from leaking out.
    p.setClipPath(clip);
    p.fillRect(bar, t.progressTrackColor);
    if (p_.progress) {
      // The clamp keeps the fill within the bar: 1.3 fills it completely and a negative value
      // leaves it empty.
      p.fillRect(
          QRectF(bar.left(), bar.top(), bar.width() * std::clamp(*p_.progress, 0.0, 1.0), bar.height()),
          t.progressColor);
    } else {
      double k = indeterminate_ ? indeterminate_->currentValue().toDouble() : 0;
      double seg = bar.width() * 0.4;
      // The segment enters from beyond the left end and leaves past the right. With a bar of 50 it
      // is 20 wide: its offset is -20 at k = 0, 15 at k = 0.5, which is the middle, and 50 at k =
      // 1. The clip hides what lies outside.
      p.fillRect(QRectF(bar.left() - seg + (bar.width() + seg) * k, bar.top(), seg, bar.height()),
                 t.progressColor);
    }
    p.restore();
  } else if (p_.status == ZorvaUploadPictureTileStatus::error) {
    double w = t.borderWidth;
    p.setPen(QPen(t.errorColor, w));
    p.setBrush(Qt::NoBrush);
    double r = std::max(0.0, t.radius - w / 2);
    p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), r, r);
    double captionH = paragraphHeight(p_.caption.value_or(QString()), t.labelStyle, t.errorTextWidth, 2);
    double total = t.errorIconSize + t.errorIconGap + captionH;
    // Starts below the icon that the constructor placed, using the same block height.
    double y = (box.height() - total) / 2 + t.errorIconSize + t.errorIconGap;
    drawParagraph(
        p, QRectF((box.width() - t.errorTextWidth) / 2, y, t.errorTextWidth, t.labelStyle.lineHeight() * 2),
        p_.caption.value_or(QString()), t.labelStyle, t.errorColor, Qt::AlignHCenter, 2);
  }
}

// Takes the item tiles as children, so they are deleted with this widget. The add tile is created
// only if canAdd() holds at this point.
ZorvaUploadPicture::ZorvaUploadPicture(ZorvaUploadPictureParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("zorva_upload_picture.items");
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  for (auto* item : p_.items) item->setParent(this);
  if (canAdd()) add_ = new AddTile(p_, this);
}

// Returns one cell per item, in item order, and stores the add tile's cell separately, or a null
// rectangle when nothing can be added.
QList<QRect> ZorvaUploadPicture::placements(int width, QRect* addRect) const {
  const auto& t = ZorvaUploadPictureThemeData::of(this);
  int s = static_cast<int>(t.tileSize), g = static_cast<int>(t.spacing);
  // The last tile in a row needs no gap after it, hence the extra g: with tiles of 80, gap 8 and
  // width 264 this gives 272 / 88 = 3. The minimum of one covers narrow widths and the divisions
  // below.
  int perRow = std::max(1, (width + g) / (s + g));
  QList<QRect> out;
  int n = p_.items.size();
  // Up to two items share the flow with the add tile, which takes the next cell; from three items
  // on it moves to a row of its own.
  int cells = n + (canAdd() && n <= 2 ? 1 : 0);
  for (int i = 0; i < cells; ++i) out << QRect((i % perRow) * (s + g), (i / perRow) * (s + g), s, s);
  QRect add;
  if (canAdd()) {
    if (n <= 2) {
      // Removing the cell again keeps the list matched to the items, which resizeEvent() relies on
      // when it indexes.
      add = out.takeLast();
    } else {
      int rows = (n + perRow - 1) / perRow;
      // First row below the items: four items at three per row fill two rows, so with 80 and 8 the
      // add tile starts at y = 176.
      add = QRect(0, rows * (s + g), s, s);
    }
  }
  if (addRect) *addRect = add;
  return out;
}

int ZorvaUploadPicture::heightForWidth(int w) const {
  QRect add;
  auto rects = placements(w, &add);
  int h = 0;
  // QRect::bottom() is the last row inside the rectangle, so one more gives the height. With no
  // cells at all the result is 0.
  for (const auto& r : rects) h = std::max(h, r.bottom() + 1);
  if (!add.isNull()) h = std::max(h, add.bottom() + 1);
  return h;
}

QSize ZorvaUploadPicture::sizeHint() const {
  const auto& t = ZorvaUploadPictureThemeData::of(this);
  // Room for five tiles in a row with the four gaps between them.
  int w = static_cast<int>(t.tileSize * 5 + t.spacing * 4);
  return {w, heightForWidth(w)};
}

// Uses the same placements as heightForWidth(), so the tiles fit the height asked for at this
// width.
void ZorvaUploadPicture::resizeEvent(QResizeEvent*) {
  QRect add;
  auto rects = placements(width(), &add);
  for (int i = 0; i < p_.items.size(); ++i) p_.items[i]->setGeometry(rects[i]);
  if (add_) add_->setGeometry(add);
}

}  // namespace zorva::ui
