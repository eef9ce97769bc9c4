/*
 * Lets the user crop, turn and zoom a picture in a round preview and uploads the result as the
 * avatar. Zoom runs both ways: the slider and its buttons go through setZoom() to the editor, and
 * the editor's reports come back through syncZoom() to move the slider. Both measure from base_,
 * the editor scale that counts as slider position 0. Saving writes the crop to a file and uploads
 * it with the controls disabled, then closes the dialog with true, or enables the controls again
 * on failure.
 */
#include "feature/user/presentation/desktop_avatar_edit_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/image/account_glyph.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "components/modal/zorva_dialog.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "feature/user/presentation/account_dialog.h"
#include "feature/user/presentation/avatar_file.h"
#include "feature/user/presentation/avatar_image_editor.h"
#include "feature/user/presentation/avatar_zoom.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr int kPreviewSide = 240;
// A share of the slider's range, not a scale factor: with a base scale of 1 a step adds 0.1 * (8 -
// 1) = 0.7 to the editor's scale.
constexpr double kZoomStep = 0.1;

const Logger& dialogLog() {
  static const Logger log(QStringLiteral("DesktopAvatarEditDialog"));
  return log;
}

// A square icon button; inert while disabled.
class GlyphButton : public QWidget {
 public:
  GlyphButton(AccountGlyphKind kind, int iconSize, QString label, std::function<void()> onPressed)
      : kind_(kind), iconSize_(iconSize), onPressed_(std::move(onPressed)) {
    setFixedSize(36, 36);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }
  // The same button drawing one of the application's SVG assets.
  GlyphButton(SvgGenImage icon, int iconSize, QString label, std::function<void()> onPressed)
      : GlyphButton(AccountGlyphKind::close, iconSize, std::move(label), std::move(onPressed)) {
    // The glyph kind passed above is only a filler, since paintEvent() prefers svg_ whenever it is
    // set.
    svg_ = icon;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto& c = colorsOf(this);
    if (ui::ZorvaFocusHighlight::isHighlighted(this) && isEnabled()) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(c.grey100);
      p.drawRoundedRect(rect(), 18, 18);
    }
    // Centres the icon: 16 in a button of 36 leaves an inset of 10 on each side.
    const double inset = (width() - iconSize_) / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QColor color = isEnabled() ? c.iconPrimary : c.textDisabled;
    if (svg_)
      paintSvg(p, box, *svg_, color);
    else
      AccountGlyph::paintGlyph(p, kind_, box, color);
  }
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release must fall inside the button, so a press can be called off by dragging away
    // before letting go.
    if (e->button() == Qt::LeftButton && isEnabled() && rect().contains(e->position().toPoint()) &&
        onPressed_)
      onPressed_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // No test for enabled is needed, because Qt delivers no key events to a disabled widget.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return) && onPressed_) return onPressed_();
    QWidget::keyPressEvent(e);
  }

 private:
  AccountGlyphKind kind_;
  std::optional<SvgGenImage> svg_;
  int iconSize_;
  std::function<void()> onPressed_;
};

// Track 4 high, thumb of radius 8, no pressed overlay. Focus reached by the
// keyboard rings the thumb; a click focuses it without a ring.
class ZoomSlider : public QWidget {
 public:
  static constexpr double kPageStep = 0.25;
  // The track's ends stand this far in, so the ring around the thumb fits.
  static constexpr int kEnd = 12;

  // The slider stores no position. It reads value_ when painting and reports wishes through
  // onChanged_, so whoever changes the value must also call update().
  ZoomSlider(std::function<double()> value, std::function<void(double)> onChanged)
      : value_(std::move(value)), onChanged_(std::move(onChanged)) {
    setFixedHeight(24);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    ui::ZorvaFocusHighlight::instance();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    const QRectF track(kEnd, height() / 2.0 - 2, width() - 2 * kEnd, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(c.grey200);
    p.drawRoundedRect(track, 2, 2);
    // At a width of 224 the track starts at 12 and is 200 long, so a value of 0.5 puts the thumb
    // at 112. drag() does the reverse.
    const double x = track.left() + track.width() * value_();
    p.setBrush(isEnabled() ? c.purple500 : c.grey400);
    p.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), 4), 2, 2);
    p.drawEllipse(QPointF(x, height() / 2.0), 8, 8);
    if (ui::ZorvaFocusHighlight::isHighlighted(this) && isEnabled()) {
      const auto& s = ui::ZorvaSemanticThemeData::of(this);
      p.setPen(QPen(s.focusRingColor, s.focusRingWidth));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(x, height() / 2.0), 11, 11);
    }
  }
  void mousePressEvent(QMouseEvent* e) override { drag(e); }
  // Without mouse tracking, moves arrive only while a button is held, so this is always a drag.
  void mouseMoveEvent(QMouseEvent* e) override { drag(e); }
  void keyPressEvent(QKeyEvent* e) override {
    if (!isEnabled()) return QWidget::keyPressEvent(e);
    const double v = value_();
    switch (e->key()) {
      case Qt::Key_Right:
      // Steps may leave the range, as 0.95 + 0.1 does; setZoom() clamps the result to 0..1.
      case Qt::Key_Up: return moveTo(v + kZoomStep);
      case Qt::Key_Left:
      case Qt::Key_Down: return moveTo(v - kZoomStep);
      case Qt::Key_PageUp: return moveTo(v + kPageStep);
      case Qt::Key_PageDown: return moveTo(v - kPageStep);
      case Qt::Key_Home: return moveTo(0);
      case Qt::Key_End: return moveTo(1);
      default: QWidget::keyPressEvent(e);
    }
  }

 private:
  void moveTo(double v) {
    onChanged_(v);
    // The arrows move the value, not the focus: the ring stays.
    ui::ZorvaFocusHighlight::instance().highlight(this);
    update();
  }
  void drag(QMouseEvent* e) {
    if (!isEnabled()) return;
    // Dragging past an end gives a value below 0 or above 1, which setZoom() clamps. The lower
    // bound of 1 avoids dividing by zero or by a negative number when the slider is no wider than
    // its two margins.
    onChanged_((e->position().x() - kEnd) / std::max(1.0, width() - 2.0 * kEnd));
  }
  std::function<double()> value_;
  std::function<void(double)> onChanged_;
};

// The preview: the editor clipped to a circle, the load states on top.
class CirclePreview : public QWidget {
 public:
  // Takes ownership of the editor by becoming its parent. The mask limits both what the editor
  // paints and where it receives the mouse, so a drag cannot start in the corners.
  explicit CirclePreview(AvatarImageEditor* editor) : editor_(editor) {
    setFixedSize(kPreviewSide, kPreviewSide);
    editor->setParent(this);
    editor->setGeometry(rect());
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    editor->setMask(QRegion(circle.toFillPolygon().toPolygon()));
  }

 protected:
  // A parent paints before its children, so the disc, the arc and the broken-image mark lie
  // beneath the editor and show where it leaves pixels unpainted.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(c.grey100);
    p.drawEllipse(rect());
    const QPointF centre = QRectF(rect()).center();
    if (editor_->loadState() == AvatarImageEditor::LoadState::loading) {
      p.setPen(QPen(c.purple500, 2));
      // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: this one
      // starts at the top and covers 270 degrees, leaving the upper right quarter open.
      p.drawArc(QRectF(centre.x() - 12, centre.y() - 12, 24, 24), 90 * 16, 270 * 16);
    } else if (editor_->loadState() == AvatarImageEditor::LoadState::failed) {
      AccountGlyph::paintGlyph(p, AccountGlyphKind::brokenImage,
                               QRectF(centre.x() - 16, centre.y() - 16, 32, 32), c.textTertiary);
    }
  }

 private:
  AvatarImageEditor* editor_;
};

ui::ZorvaButton* actionButton(const QString& label, bool filled, std::function<void()> onPressed) {
  ui::ZorvaButtonParams p;
  p.label = label;
  p.variant = filled ? ui::ZorvaButtonVariant::filled : ui::ZorvaButtonVariant::outlined;
  p.size = ui::ZorvaButtonSize::large;
  p.width = 88;
  p.height = 48;
  p.onPressed = std::move(onPressed);
  auto* b = new ui::ZorvaButton(p);
  b->setAccessibleName(label);
  return b;
}

}  // namespace

// Builds the header, body and action row, then starts loading the picture. The editor's callbacks
// are set before the load, so that no state change is missed.
DesktopAvatarEditDialog::DesktopAvatarEditDialog(ProviderContainer& container, QString imagePath,
                                                 QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName("desktop_avatar_editor_surface");
  // 540 x 560 where the window has room; a shorter window takes height from
  // the body, so the header and the actions stay whole.
  setFixedWidth(540);
  setMaximumHeight(560);
  const auto t = container.read(translationsProvider);
  const auto& av = t->pages().profile().avatar();
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 0, 24, 0);
  col->setSpacing(0);

  auto* header = new QHBoxLayout();
  auto* closeButton = new GlyphButton(
      assets::svg::close, 16, toolkitLabel(ToolkitLabel::close, t->meta().locale), [this] { close(false); });
  closeButton->setObjectName("desktop_avatar_editor_close");
  header->addWidget(closeButton);
  auto* title = new QLabel(av.title());
  title->setTextFormat(Qt::PlainText);
  title->setFont(textOf(this).heading3.font());
  header->addWidget(title, 1);
  auto* headerBox = new QWidget();
  headerBox->setFixedHeight(76);
  headerBox->setLayout(header);
  col->addWidget(headerBox);

  AvatarImageEditorOptions eo;
  eo.cropMargin = 0;
  eo.maxScale = kAvatarMaxScale;
  QPointer<DesktopAvatarEditDialog> self(this);
  // Edits made in the editor itself, such as zooming with the wheel, reach the slider through this
  // callback.
  eo.onEditChanged = [self](const AvatarEditDetails& d) {
    if (self) self->syncZoom(d);
  };
  editor_ = new AvatarImageEditor(eo);
  auto* preview = new CirclePreview(editor_);
  preview->setObjectName("desktop_avatar_editor_preview");
  // The preview draws the loading and failed states, so it has to repaint when the editor's state
  // changes.
  editor_->onLoadStateChanged = [preview](AvatarImageEditor::LoadState) { preview->update(); };
  auto* body = new QWidget();
  // With 76 for the header and 96 for the actions, 388 makes up the full height of 560.
  body->setMaximumHeight(388);
  body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* bodyCol = new QVBoxLayout(body);
  bodyCol->setContentsMargins(0, 24, 0, 24);
  bodyCol->addWidget(preview, 0, Qt::AlignHCenter);
  bodyCol->addStretch(1);
  auto* tools = new QHBoxLayout();
  // The local variable rotate hides the method of the same name, hence the explicit this.
  auto* rotate = new GlyphButton(AccountGlyphKind::rotate, 20, av.title(), [this] { this->rotate(); });
  rotate->setObjectName("desktop_avatar_editor_rotate");
  tools->addWidget(rotate);
  tools->addStretch(1);
  auto* zoomGroup = new QWidget();
  zoomGroup->setFixedWidth(312);
  auto* zg = new QHBoxLayout(zoomGroup);
  zg->setContentsMargins(0, 0, 0, 0);
  auto* zoomOut = new GlyphButton(AccountGlyphKind::minus, 16, t->pages().desktopConnection().zoomOut(),
                                  [this] { setZoom(zoom_ - kZoomStep); });
  zoomOut->setObjectName("desktop_avatar_editor_zoom_out");
  slider_ = new ZoomSlider([this] { return zoom_; }, [this](double v) { setZoom(v); });
  slider_->setObjectName("desktop_avatar_editor_zoom_slider");
  auto* zoomIn = new GlyphButton(AccountGlyphKind::plus, 16, t->pages().desktopConnection().zoomIn(),
                                 [this] { setZoom(zoom_ + kZoomStep); });
  zoomIn->setObjectName("desktop_avatar_editor_zoom_in");
  zg->addWidget(zoomOut);
  zg->addWidget(slider_, 1);
  zg->addWidget(zoomIn);
  tools->addWidget(zoomGroup);
  tools->addStretch(1);
  ui::ZorvaTextButtonParams rp;
  rp.label = av.reset();
  rp.onPressed = [this] { reset(); };
  auto* resetButton = new ui::ZorvaTextButton(rp);
  resetButton->setObjectName("desktop_avatar_editor_reset");
  resetButton->setAccessibleName(rp.label);
  tools->addWidget(resetButton);
  bodyCol->addLayout(tools);
  col->addWidget(body);

  auto* actions = new QHBoxLayout();
  actions->setContentsMargins(0, 24, 0, 24);
  actions->setSpacing(12);
  actions->addStretch(1);
  auto* cancel = actionButton(av.cancel(), false, [this] { close(false); });
  cancel->setObjectName("desktop_avatar_editor_cancel");
  save_ = actionButton(av.done(), true, [this] {
    startTask("desktop_avatar_edit_dialog: runSave", runSave(QPointer<DesktopAvatarEditDialog>(this)));
  });
  save_->setObjectName("desktop_avatar_editor_save");
  actions->addWidget(cancel);
  actions->addWidget(save_);
  auto* actionBox = new QWidget();
  actionBox->setFixedHeight(96);
  actionBox->setLayout(actions);
  col->addWidget(actionBox);
  // save_ is left out because sync() handles it apart: it shows the loading state as well as being
  // disabled.
  controls_ = {closeButton, rotate, zoomOut, slider_, zoomIn, resetButton, cancel};

  // The editors read only the picker's copy in the temporary folder.
  allowed_ = avatarSourceAllowed(container, imagePath);
  // The answer is kept in allowed_, which runSave() tests again, so a refused path cannot lead to
  // an upload. The editor is then handed empty bytes in place of the file.
  if (allowed_) {
    startTask("desktop_avatar_edit_dialog: load", editor_->load(imagePath));
  } else {
    dialogLog().warning(QStringLiteral("Refusing an avatar source outside the temporary directory"));
    editor_->loadBytes({});
  }
}

void DesktopAvatarEditDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colorsOf(this).white);
  p.drawRoundedRect(rect(), 24, 24);
}

// The result goes to whoever opened the dialog. Closing is refused during a save, so runSave()
// clears saving_ before it calls this.
void DesktopAvatarEditDialog::close(bool result) {
  if (saving_) return;
  if (auto* route = ui::ZorvaDialogRoute::of(this); route && !route->isPopped()) route->pop(result);
}

// Brings the controls in line with saving_. The design system's buttons carry the enabled state in
// their params, while the other widgets use Qt's own flag, hence the casts.
void DesktopAvatarEditDialog::sync() {
  for (QWidget* w : controls_) {
    if (auto* b = dynamic_cast<ui::ZorvaButton*>(w)) {
      auto p = b->params();
      p.enabled = !saving_;
      b->setParams(p);
    } else if (auto* tb = dynamic_cast<ui::ZorvaTextButton*>(w)) {
      auto p = tb->params();
      p.enabled = !saving_;
      tb->setParams(p);
    } else {
      w->setEnabled(!saving_);
    }
  }
  auto p = save_->params();
  p.loading = saving_;
  p.enabled = !saving_;
  save_->setParams(p);
  slider_->update();
}

// Moves the editor to slider position value. With a base of 1, position 0.5 gives a scale of 1 + 7
// * 0.5 = 4.5. Nothing happens while the editor has no edit details.
void DesktopAvatarEditDialog::setZoom(double value) {
  if (saving_) return;
  const auto details = editor_->editDetails();
  if (!details) return;
  const double t = std::clamp(value, 0.0, 1.0);
  // The first zoom fixes the scale found at that moment as position 0; it then holds until
  // reset().
  if (!base_) base_ = details->totalScale;
  // Set before setScale(), which may report back to syncZoom() before it returns; the two then
  // agree and the slider does not jump. Setting it again afterwards keeps the requested position
  // if that report changed it.
  zoom_ = t;
  // Zooming about the centre of the frame keeps the middle of the crop in place.
  editor_->setScale(avatarScaleForZoom(*base_, t), details->screenCropRect.center());
  zoom_ = t;
  slider_->update();
}

// Turns a scale reported by the editor into a slider position: with a base of 2, a scale of 5
// gives (5 - 2) / 6 = 0.5. Until base_ is set the scale is compared with itself, so the position
// is 0.
void DesktopAvatarEditDialog::syncZoom(const AvatarEditDetails& details) {
  const double base = base_.value_or(details.totalScale);
  const double t = avatarZoomForScale(base, details.totalScale);
  // Differences below a thousandth are rounding, not movement, and cause no repaint.
  if (std::abs(t - zoom_) >= 0.001) {
    zoom_ = t;
    slider_->update();
  }
}

void DesktopAvatarEditDialog::rotate() {
  if (!saving_) editor_->rotate(-90);
}

void DesktopAvatarEditDialog::reset() {
  if (saving_) return;
  editor_->reset();
  // The old base no longer fits after the reset. It is read again on the next turn of the event
  // loop; should there be no details then, base_ stays empty and the next setZoom() sets it.
  base_.reset();
  zoom_ = 0;
  slider_->update();
  // The scale after the reset is the slider's new 0.
  QTimer::singleShot(0, this, [this] {
    if (auto d = editor_->editDetails()) base_ = d->totalScale;
  });
}

QCoro::Task<> DesktopAvatarEditDialog::save() { return runSave(QPointer<DesktopAvatarEditDialog>(this)); }

// Saves once at a time and only for an allowed source with a crop to take. The dialog may vanish
// during either wait, so the try block works with locals alone, and an upload already begun
// carries on without it.
QCoro::Task<> DesktopAvatarEditDialog::runSave(QPointer<DesktopAvatarEditDialog> self) {
  if (!self || self->saving_ || !self->allowed_) co_return;
  auto state = self->editor_->cropState();
  if (!state) co_return;
  self->saving_ = true;
  self->sync();
  ProviderContainer* c = &self->container_;
  std::optional<Result<Unit>> result;
  try {
    const QString path = co_await writeCroppedAvatar(std::move(*state), avatarTempDir(*c));
    result = co_await c->read(userControllerProvider.notifier())->uploadAvatar(path);
  } catch (...) {
    dialogLog().error(QStringLiteral("Unable to save desktop avatar"), LogError(std::current_exception()));
  }
  if (!self) co_return;
  // Has to come before close(), which does nothing while saving_ is set.
  self->saving_ = false;
  if (result && result->isSuccess()) {
    self->close(true);
    co_return;
  }
  self->sync();
}

// Gives true after a successful save, false when the dialog was cancelled by its own buttons, and
// nullopt when the route closed without a result.
QCoro::Task<std::optional<bool>> showDesktopAvatarEditDialog(QString imagePath, QWidget* context,
                                                             ProviderContainer& container) {
  // Shared with isBusy, which is created before the dialog it asks about.
  auto holder = std::make_shared<QPointer<DesktopAvatarEditDialog>>();
  AccountDialogOptions o;
  o.barrierCloses = true;
  o.inset = 20;
  o.isBusy = [holder] { return *holder && (*holder)->saving(); };
  const QVariant value = co_await showAccountDialog(
      context,
      [&container, imagePath, holder](ui::ZorvaDialogRoute*) {
        auto* d = new DesktopAvatarEditDialog(container, imagePath);
        *holder = d;
        return d;
      },
      std::move(o));
  if (!value.isValid()) co_return std::nullopt;
  co_return value.toBool();
}

}  // namespace zorva
