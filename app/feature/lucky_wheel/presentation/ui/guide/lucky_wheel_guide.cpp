/*
 * Builds the guide page once in the constructor and fills its texts in build(), so a new
 * translation changes labels without recreating widgets. Both buttons end in the same replacement
 * callback: the join button calls it directly, the close button through a detached task that first
 * awaits the check-in state.
 */
#include "feature/lucky_wheel/presentation/ui/guide/lucky_wheel_guide.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr QRgb kJoinColor = 0xFFFC1482;

// The illustration takes what the column leaves.
class GuideIllustration : public QWidget {
 public:
  explicit GuideIllustration(QWidget* parent) : QWidget(parent) {
    setObjectName("lucky_wheel_guide.illustration");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintRewardPicture(p, QRectF(rect()), RewardPicture::luckyWheelGuideBg);
  }
};

// The guide may be destroyed while the state is awaited, so it is held by a guarded pointer and
// checked before the callback runs. The callback is a copy and does not depend on the guide's own
// member.
QCoro::Task<> closeWhenStateArrives(QPointer<LuckyWheelGuide> self, ProviderContainer* c,
                                    std::function<void()> replace) {
  try {
    co_await readFuture(*c, checkInControllerProvider);
  } catch (...) {
    // A failed first state keeps the guide.
    co_return;
  }
  if (self && replace) replace();
}

}  // namespace

LuckyWheelGuide::LuckyWheelGuide(ProviderContainer& container, std::function<void()> replaceWithLuckyWheel,
                                 QWidget* parent)
    : ConsumerWidget(container, parent), replace_(std::move(replaceWithLuckyWheel)) {
  setObjectName("lucky_wheel_guide");
  const auto& text = textOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 12, 20, static_cast<int>(std::max(spacingOf(this).xl, spacingOf(this).sm)));
  column->setSpacing(12);
  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, QSizeF(20, 20), QColor(Qt::white)};
  cp.backgroundColor = QColor(255, 255, 255, 50);
  cp.pressedColor = QColor(255, 255, 255, 90);
  cp.onTap = [this] {
    // Written with this-> because the constructor's parameter of the same name hides the method,
    // and the lambda does not capture that parameter.
    startTask("lucky_wheel_guide: closeWhenStateArrives",
              closeWhenStateArrives(this, &this->container(), replace_));
  };
  close_ = new QeltIconButton(cp, this);
  close_->setObjectName("lucky_wheel_guide.close");
  close_->setAccessibleName(QStringLiteral("Close"));
  column->addWidget(close_, 0, Qt::AlignLeft);
  // Headline and sentence start empty; build() sets their text.
  title_ = rewardText(QString(), text.heading1.withWeight(700), Qt::white, this, Qt::AlignCenter, true);
  column->addWidget(title_);
  desc_ = rewardText(QString(), text.body, Qt::white, this, Qt::AlignCenter, true);
  column->addWidget(desc_);
  // The one row with a stretch factor, so spare height goes to the picture and the button stays at
  // the bottom.
  column->addWidget(new GuideIllustration(this), 1);
  QeltButtonParams jp;
  jp.size = ButtonSize::large;
  jp.backgroundColor = QColor::fromRgba(kJoinColor);
  jp.onPressed = [this] {
    if (replace_) replace_();
  };
  join_ = new QeltButton(jp, this, luckyWheelClockOf(this));
  join_->setObjectName("lucky_wheel_guide.join");
  column->addWidget(join_);
  // Comes last because build() uses the title, description and join button without a null check.
  requestBuild();
}

void LuckyWheelGuide::build() {
  const auto t = watch(translationsProvider);
  const auto& g = t->pages().luckyWheel().guide();
  // The cast relies on rewardText() having made a QLabel; a different widget there would break
  // both lines.
  static_cast<QLabel*>(title_)->setText(g.title());
  static_cast<QLabel*>(desc_)->setText(g.desc());
  // Changes a copy of the present parameters, so that size, colour and the press handler set in
  // the constructor survive a new text.
  auto p = join_->qeltParams();
  p.text = g.cta();
  join_->setParams(p);
}

void LuckyWheelGuide::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintRewardPicture(p, QRectF(rect()), RewardPicture::luckyWheelGuideStartsBg);
}

}  // namespace zorva
