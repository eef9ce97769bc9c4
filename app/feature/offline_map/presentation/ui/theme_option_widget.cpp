/*
 * Shows a theme card and holds the look shared by the appearance cards. build() compares the
 * stored theme with the model's name, picks the phone or tablet picture and passes the result to
 * AppearanceCardLook::apply(), which restyles the existing card instead of making a new one. A tap
 * does not change the theme itself; it opens the sheet, and the selection here changes when the
 * watched preference does.
 */
#include "feature/offline_map/presentation/ui/theme_option_widget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "components/display/zorva_card.h"
#include "core/app_info/app_info.h"
#include "core/haptic/haptic_service.h"
#include "core/preferences/preferences.h"
#include "core/theme/theme_accessor.h"
#include "feature/offline_map/presentation/ui/appearance_layout.h"
#include "feature/offline_map/presentation/ui/map_theme_bottom_sheet.h"
#include "feature/offline_map/presentation/ui/theme_picture.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

constexpr int kPictureHeight = 70;

class CardPicture : public QWidget {
 public:
  explicit CardPicture(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kPictureHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setPicture(const QString& asset) {
    // The pixmap comes from the shared cache, and update() only schedules a repaint, so each build
    // can call this cheaply.
    picture_ = themeAssetPixmap(asset);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintThemePicture(p, picture_, QRectF(rect()), 8, true, colorsOf(this).grey100);
  }

 private:
  QPixmap picture_;
};

}  // namespace

void AppearanceCardLook::apply(ui::ZorvaCard* card, const QWidget* themed, bool selected, const QString& label,
                               std::function<void()> onTap) {
  const auto& c = colorsOf(themed);
  // Finds the caption by type, which relies on the card's content holding a single QLabel.
  if (auto* text = card->findChild<QLabel*>()) {
    text->setFont(textOf(themed).label.font());
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, c.textPrimary);
    text->setPalette(pal);
  }
  // Edits a copy of the current parameters so that the child set at construction is kept.
  ui::ZorvaCardParams cp = card->params();
  cp.enabled = true;
  cp.selected = selected;
  cp.semanticLabel = label;
  cp.padding = ui::ZorvaInsets::all(kPadding);
  cp.decoration = ui::ZorvaBoxDecoration{c.white, {}, c.border, kBorderWidth, kRadius, {}};
  cp.selectedDecoration = ui::ZorvaBoxDecoration{c.white, {}, c.purple500, kBorderWidth, kRadius, {}};
  cp.onTap = std::move(onTap);
  card->setParams(cp);
}

int AppearanceCardLook::height(const QWidget* themed, const QString& label, int width, int pictureHeight) {
  const QFontMetrics fm(textOf(themed).label.font());
  // Keeps the wrapping width at least 1 when the card is narrower than its two paddings. A width
  // of 160 leaves 160 - 32 = 128 for the text.
  const int inner = std::max(1, width - int(2 * kPadding));
  const int text =
      fm.boundingRect(QRect(0, 0, inner, 1000), Qt::AlignCenter | Qt::TextWordWrap, label).height();
  // For a picture 70 high and a label 40 high: 32 + 70 + 8 + 40 + 2 = 152.
  return int(2 * kPadding) + pictureHeight + 8 + text + 2;
}

int ThemeOptionWidget::preferredHeight(int width) const {
  return AppearanceCardLook::height(this, model_.label, width, kPictureHeight);
}

ThemeOptionWidget::ThemeOptionWidget(ProviderContainer& container, int index, AppearanceMapModel model,
                                     QWidget* parent)
    : ConsumerWidget(container, parent), index_(index), model_(std::move(model)) {
  setObjectName(QStringLiteral("appearance_theme_option.") + model_.name);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget();
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(8);
  picture_ = new CardPicture(content);
  inner->addWidget(picture_);
  auto* label = new QLabel(model_.label, content);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  inner->addWidget(label);
  ui::ZorvaCardParams cp;
  cp.child = content;
  card_ = new ui::ZorvaCard(cp, this);
  card_->setObjectName(objectName() + ".card");
  column->addWidget(card_);
  requestBuild();
}

void ThemeOptionWidget::build() {
  selected_ = watch(Preferences::mapTheme) == model_.name;
  const auto info = watch(appInfoProvider);
  const bool tablet =
      info.hasValue() && !info.hasError() && isPadDeviceModel(info.valueOrNull()->deviceModel);
  // The cast holds because the constructor stores nothing but a CardPicture in picture_.
  static_cast<CardPicture*>(picture_)->setPicture(tablet ? model_.imageIpad : model_.image);
  AppearanceCardLook::apply(card_, this, selected_, model_.label, [this] { tap(); });
  setAccessibleName(model_.label);
}

void ThemeOptionWidget::tap() {
  // The haptic is skipped for the theme in use, but the sheet opens either way.
  if (!selected_)
    startTask("theme_option_widget: container",
              container().read(hapticServiceProvider.notifier())->lightImpact());
  openMapThemeBottomSheet(this, container(), index_);
}

}  // namespace zorva
