/*
 * Draws the sheet's header row and runs its button from the tunnel, service, sign-in, node and
 * text state it watches. build() resolves that state into content and button parameters,
 * applyGeometry() measures them for the current width, and paintEvent() draws the measured lines
 * without wrapping them again. A press acts on what the last build stored, so the action taken is
 * the one that was on screen. The geometry must be measured again after a change of content or
 * width, or the text and the button no longer fit each other.
 */
#include "feature/connection/presentation/ui/draggable_connection_header.h"

#include <QPainter>

#include "component/button/qelt_button.h"
#include "component/lottie/lottie_animation.h"
#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/preferences/preferences.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/connection/presentation/ui/connection_header_metrics.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/core_status_provider.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/async/detached_task.h"

namespace zorva {

// Two passes over the list let the stored node win even when another usable node stands before it.
// An active id of 0, which build() passes when no preference can be read, matches nothing, because
// a usable id is above 0.
std::optional<NodeModel> fallbackConnectedNode(const std::vector<NodeModel>* nodes,
                                               std::int64_t activeNodeId) {
  if (!nodes || nodes->empty()) return std::nullopt;
  auto usable = [](const NodeModel& n) { return n.id > 0 && n.color != NodeStatusColor::grey; };
  for (const NodeModel& n : *nodes)
    if (n.id == activeNodeId && usable(n)) return n;
  for (const NodeModel& n : *nodes)
    if (usable(n)) return n;
  // Reached only when no node is usable, so the result can be a grey node or one without a
  // positive id. Treat it as something to show, not as a node to connect to.
  return nodes->front();
}

bool disconnectsThroughCore(const AsyncValue<ConnectionState>& state, std::optional<CoreStatus> coreStatus) {
  // A state that is loading or failed may still carry its earlier value, so having a value is not
  // enough to count as plain data. For example, a reload over a connected state goes on to the
  // test of the previous value below and gives true.
  const bool plainData = state.hasValue() && !state.isLoading() && !state.hasError();
  if (plainData) return false;
  const ConnectionState* previous = state.valueOrNull();
  return (previous && previous->connectionStatus == CoreStatus::connected) ||
         coreStatus == CoreStatus::connected;
}

DraggableConnectionHeader::DraggableConnectionHeader(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent), button_(new QeltButton(QeltButtonParams::loading(), this)) {
  setObjectName(QStringLiteral("draggable_connection_header"));
  button_->setObjectName(QStringLiteral("connection_action"));
  // The button starts as loading and the content is empty until build() has run; the animation
  // widget does not exist before then either.
  requestBuild();
}

void DraggableConnectionHeader::build() {
  const auto state = watch(connectionControllerProvider);
  const auto core = watch(coreStatusProvider);
  const auto auth = watch(authNotifierProvider);
  const auto t = watch(translationsProvider);
  const auto countries = watch(countryLocalizationsProvider);
  const auto nodes = watch(nodeProvider);
  std::int64_t activeId = 0;
  try {
    activeId = watch(Preferences::activeNodeId);
  } catch (const std::exception&) {
    // No preference store yet: no stored node.
  }
  const std::optional<CoreStatus> coreStatus =
      core.valueOrNull() ? std::optional<CoreStatus>(*core.valueOrNull()) : std::nullopt;
  // The service's word counts only while the controller has no value at all. As soon as it has
  // one, even an earlier one kept during a reload, the fallback node is dropped.
  const bool fallbackConnected = !state.valueOrNull() && coreStatus == CoreStatus::connected;
  const auto fallbackNode =
      fallbackConnected ? fallbackConnectedNode(nodes.valueOrNull(), activeId) : std::optional<NodeModel>();
  content_ = resolveConnectionHeaderContent(state, *t, *countries, coreStatus, fallbackNode);
  throughCore_ = zorva::disconnectsThroughCore(state, coreStatus);
  signedIn_ = auth.valueOrNull() && auth.valueOrNull()->isAuthenticated;

  // The button keeps the callback in its parameters, so it holds a guarded pointer instead of a
  // bare `this`.
  QPointer<DraggableConnectionHeader> self(this);
  auto onPressed = [self] {
    if (self) self->press();
  };
  QeltButtonParams p;
  // Retry shares the look of disconnect and differs only in its text and in what press() does.
  // Loading gets no press handler.
  switch (content_.action) {
    case ConnectionHeaderAction::connect:
      p = QeltButtonParams::connected(onPressed, content_.buttonText);
      break;
    case ConnectionHeaderAction::disconnect:
    case ConnectionHeaderAction::retry:
      p = QeltButtonParams::disconnected(onPressed, content_.buttonText);
      break;
    case ConnectionHeaderAction::loading:
      p = QeltButtonParams::loading();
      break;
  }
  buttonParams_ = std::move(p);
  // Forgetting the old measurement makes applyGeometry() see a changed button and hand over the
  // new parameters. Without it, a new label or handler with the same measured width, padding and
  // label size would stop at the early return there.
  geometry_ = {};
  button_->setAccessibleName(content_.action == ConnectionHeaderAction::loading ? content_.title
                                                                                : content_.buttonText);
  setAccessibleName(content_.title);
  setAccessibleDescription(content_.subtitle);
  // The animation is replaced only when its asset changes, so a rebuild for another reason, such
  // as new texts, does not start it over.
  if (!animation_ || animation_->params().assetPath != content_.animationAsset) {
    delete animation_;
    LottieAnimationParams lp;
    lp.assetPath = content_.animationAsset;
    lp.width = ConnectionHeaderGeometry::kAnimationWidth;
    lp.height = ConnectionHeaderGeometry::kAnimationHeight;
    animation_ = new LottieAnimation(lp, this);
    animation_->setObjectName(QStringLiteral("connection_header_animation"));
    animation_->show();
  }
  // New content can need a new layout while the widget keeps its size, and Qt sends no resize
  // event then. The handler ignores its argument, so null is fine here.
  resizeEvent(nullptr);
  update();
}

void DraggableConnectionHeader::applyGeometry() {
  const ConnectionHeaderGeometry g = measureConnectionHeader(content_, textOf(this), width());
  const bool sameButton = g.buttonWidth == geometry_.buttonWidth &&
                          g.buttonPadding == geometry_.buttonPadding &&
                          g.buttonLabelSize == geometry_.buttonLabelSize;
  // Stored before the early return: the text lines may have changed although the button has not,
  // and paintEvent() reads them from here.
  geometry_ = g;
  if (sameButton) return;
  // As wide as the height functions assume, so the texts wrap where predicted;
  // in little room the label is a size smaller and the padding slimmer.
  QeltButtonParams p = buttonParams_;
  // The changes go into a copy. buttonParams_ stays as build() made it, so a later, wider
  // measurement starts again from the full padding and the normal label.
  p.width = g.buttonWidth;
  if (p.padding) p.padding->left = p.padding->right = g.buttonPadding;
  const AppTextStyle& title = textOf(this).title;
  // The button's own text style is replaced only when the label has to shrink; an outline button
  // then gets weight 600.
  if (g.buttonLabelSize != title.effectiveSize()) {
    AppTextStyle label = p.type == ButtonType::outline ? title.withWeight(600) : title;
    label.fontSize = g.buttonLabelSize;
    label.color.reset();  // the button's own colours
    p.textStyle = label;
  }
  button_->setParams(std::move(p));
}

void DraggableConnectionHeader::press() {
  auto controller = container().read(connectionControllerProvider.notifier());
  switch (content_.action) {
    case ConnectionHeaderAction::connect: {
      // Sign-in is tested before the quota, and either test can end the press before the
      // controller is asked to connect.
      if (!signedIn_) {
        handleUnauthorized(container());
        return;
      }
      if (connectBlockedByQuota(container(), this)) return;
      startTask("draggable_connection_header: handleConnectionButtonTap",
                controller->handleConnectionButtonTap());
      return;
    }
    case ConnectionHeaderAction::disconnect:
      // throughCore_ was worked out in the same build as the content, so the way of stopping
      // matches the state that offered Disconnect.
      if (throughCore_)
        startTask("draggable_connection_header: disconnectActiveCore", controller->disconnectActiveCore());
      else
        startTask("draggable_connection_header: handleConnectionButtonTap",
                  controller->handleConnectionButtonTap());
      return;
    case ConnectionHeaderAction::retry:
      startTask("draggable_connection_header: refresh", controller->refresh());
      return;
    case ConnectionHeaderAction::loading:
      return;
  }
}

void DraggableConnectionHeader::resizeEvent(QResizeEvent*) {
  using G = ConnectionHeaderGeometry;
  // The text column and the button follow the width: measure again.
  applyGeometry();
  const double inner = height() - 2 * G::kInset;
  if (animation_)
    animation_->setGeometry(int(G::kLeftInset), int(G::kInset + (inner - G::kAnimationHeight) / 2),
                            int(G::kAnimationWidth), int(G::kAnimationHeight));
  // Rounded up so that a fractional width does not cut the label: 120.4 becomes 121. The button is
  // placed from the right edge, so the extra pixel goes to the left.
  const int bw = int(std::ceil(geometry_.buttonWidth));
  button_->setGeometry(width() - int(G::kInset) - bw, int(G::kInset + (inner - 44) / 2), bw, 44);
}

void DraggableConnectionHeader::paintEvent(QPaintEvent*) {
  using G = ConnectionHeaderGeometry;
  const ConnectionHeaderGeometry& g = geometry_;
  QPainter p(this);
  const auto& c = colorsOf(this);
  const double total = g.titleHeight + g.subtitleHeight;
  const double left = G::kLeftInset + G::kAnimationWidth + G::kTextGap;
  // Centres title and subtitle as one block. If the block is taller than the room between the
  // insets, it sticks out equally above and below.
  double y = G::kInset + (height() - 2 * G::kInset - total) / 2;
  p.setFont(g.titleFont);
  p.setPen(c.textPrimary);
  for (const QString& line : g.titleLines) {
    p.drawText(QRectF(left, y, g.textWidth, g.titleLineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += g.titleLineHeight;
  }
  p.setFont(g.subtitleFont);
  p.setPen(c.textSecondary);
  for (const QString& line : g.subtitleLines) {
    p.drawText(QRectF(left, y, g.textWidth, g.subtitleLineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += g.subtitleLineHeight;
  }
}

}  // namespace zorva
