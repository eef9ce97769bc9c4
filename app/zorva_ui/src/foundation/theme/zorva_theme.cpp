#include "foundation/theme/zorva_theme.h"

#include "foundation/semantics/zorva_accessibility.h"

#include <QApplication>
#include <QHash>

namespace zorva::ui {

namespace {
using ThemePtr = std::shared_ptr<const ZorvaTheme>;

struct Attached {
  ThemePtr theme;
  QMetaObject::Connection gone;
};

// The widgets that carry a theme of their own. Every paint asks for the
// theme, so the walk up the parents looks each one up here rather than
// through its dynamic properties. Never destroyed: widgets may outlive
// static destruction.
QHash<const QWidget*, Attached>& attached() {
  static auto& map = *new QHash<const QWidget*, Attached>;
  return map;
}
}  // namespace

const ZorvaTheme& ZorvaTheme::of(const QWidget* widget) {
  const auto& map = attached();
  if (!map.isEmpty()) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
      auto it = map.constFind(w);
      if (it != map.cend()) return *it->theme;
    }
  }
  return ZorvaThemeHost::instance().theme();
}

void ZorvaTheme::attach(QWidget* widget, std::shared_ptr<const ZorvaTheme> theme) {
  auto& map = attached();
  auto it = map.find(widget);
  if (!theme) {
    if (it != map.end()) {
      QObject::disconnect(it->gone);
      map.erase(it);
    }
  } else if (it != map.end()) {
    it->theme = std::move(theme);
  } else {
    auto gone = QObject::connect(widget, &QObject::destroyed, [widget] { attached().remove(widget); });
    map.insert(widget, Attached{std::move(theme), gone});
  }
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
