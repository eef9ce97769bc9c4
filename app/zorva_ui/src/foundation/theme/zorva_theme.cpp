#include "foundation/theme/zorva_theme.h"

#include "foundation/semantics/zorva_accessibility.h"

#include <QApplication>
#include <QVariant>

namespace zorva::ui {

namespace {
constexpr const char* kThemeProperty = "_zorva_theme";
using ThemePtr = std::shared_ptr<const ZorvaTheme>;
}  // namespace

const ZorvaTheme& ZorvaTheme::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property(kThemeProperty);
    if (v.isValid()) {
      const auto& ptr = *static_cast<const ThemePtr*>(v.constData());
      if (ptr) return *ptr;
    }
  }
  return ZorvaThemeHost::instance().theme();
}

void ZorvaTheme::attach(QWidget* widget, std::shared_ptr<const ZorvaTheme> theme) {
  widget->setProperty(kThemeProperty, theme ? QVariant::fromValue(ThemePtr(std::move(theme))) : QVariant());
  widget->update();
}

// Every component reads the theme, so its accessibility nodes are in place
// before the first one is asked for.
ZorvaThemeHost::ZorvaThemeHost() : theme_(std::make_shared<ZorvaTheme>()) { installZorvaAccessibility(); }

ZorvaThemeHost& ZorvaThemeHost::instance() {
  static ZorvaThemeHost* host = new ZorvaThemeHost();
  return *host;
}

void ZorvaThemeHost::setTheme(const ZorvaTheme& theme) {
  theme_ = std::make_shared<ZorvaTheme>(theme);
  emit changed();
}

void ZorvaThemeHost::setDisableAnimations(bool on) {
  if (on == disableAnimations_) return;
  disableAnimations_ = on;
  emit changed();
}

}  // namespace zorva::ui
