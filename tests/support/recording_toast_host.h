#pragma once
// A toast layer on a window of its own, for tests of code that shows toasts:
// it records every card inserted (kind and text) and keeps its timers on a
// fake clock, so toasts stay until the test advances that clock.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/theme/app_theme.h"
#include "core/toast/toast_card.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/toast_layer.h"

namespace zorva::test {

class RecordingToastHost {
 public:
  struct Shown {
    ToastKind kind;
    QString text;
    bool operator==(const Shown&) const = default;
  };

  explicit RecordingToastHost(std::function<void(ToastKind, const QString&)> onShown = {},
                              QSize size = QSize(1280, 800))
      : window_(std::make_unique<QWidget>()), onShown_(std::move(onShown)) {
    window_->resize(size);
    ui::ZorvaTheme::attach(window_.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    layer_ = ToastLayer::install(window_.get(), clock);
    layer_->setInsertObserver([this](QWidget* card) {
      auto* c = dynamic_cast<ToastCard*>(card);
      if (!c) return;
      shown.push_back({c->kind(), c->message()});
      if (onShown_) onShown_(c->kind(), c->message());
    });
  }

  static QString kindName(ToastKind kind) {
    switch (kind) {
      case ToastKind::success:
        return "success";
      case ToastKind::error:
        return "error";
      case ToastKind::warning:
        return "warning";
      case ToastKind::info:
        break;
    }
    return "info";
  }

  QWidget* window() const { return window_.get(); }
  ToastLayer* layer() const { return layer_; }
  // The cards on screen, top to bottom.
  std::vector<Shown> onScreen() const {
    std::vector<Shown> out;
    for (QWidget* w : layer_->cards())
      if (auto* c = dynamic_cast<ToastCard*>(w)) out.push_back({c->kind(), c->message()});
    return out;
  }

  FakeClock clock;
  std::vector<Shown> shown;

 private:
  std::unique_ptr<QWidget> window_;
  ToastLayer* layer_ = nullptr;
  std::function<void(ToastKind, const QString&)> onShown_;
};

}  // namespace zorva::test
