#pragma once
// The language screen: one row per interface language, Save, and a guard on
// leaving with an unsaved choice. The header's back button, the platform's
// back (Escape, the mouse's back button) and the edge swipe all go through
// handleBackIntent, which opens at most one confirmation.
#include <QPointer>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/localization/presentation/edge_back_gesture.h"
#include "i18n/app_locale.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class RoutePageRegistry;

class LanguageSettingsPage : public ConsumerWidget, public PresLogger<LanguageSettingsPage> {
 public:
  LanguageSettingsPage(ProviderContainer& container, std::function<void()> leave, QWidget* parent = nullptr);

  void handleBackIntent();
  QCoro::Task<> save();
  bool leaveConfirmationOpen() const { return confirmOpen_; }
  bool loadingDialogShown() const { return loadingShown_; }
  EdgeBackGesture& edgeGesture() { return gesture_; }

 protected:
  void build() override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QCoro::Task<> confirmLeave();
  void showLoadingDialog(const QString& message);
  void dismissLoadingDialog();

  std::function<void()> leave_;
  EdgeBackGesture gesture_;
  bool confirmOpen_ = false;
  bool loadingShown_ = false;
  QPointer<QWidget> content_;
};

void registerLanguageSettingsPage(RoutePageRegistry& registry);

}  // namespace zorva
