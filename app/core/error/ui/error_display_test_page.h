#pragma once
// A developer page for checking toasts and the user-facing texts of failures
// by hand: every button shows one toast. Its labels are written here, not
// translated.
#include <QWidget>
#include <functional>

namespace zorva {

class ProviderContainer;

class ErrorDisplayTestPage : public QWidget {
 public:
  static constexpr const char* kRouteName = "ErrorDisplayTest";
  static constexpr const char* kRoutePath = "/ErrorDisplayTest";

  // `onBack` leaves the page (the app bar's back button).
  explicit ErrorDisplayTestPage(ProviderContainer& container, std::function<void()> onBack = {},
                                QWidget* parent = nullptr);
};

}  // namespace zorva
