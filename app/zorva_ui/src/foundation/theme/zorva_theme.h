#pragma once
// The application's theme: a set of theme records keyed by their type, and the
// platform's media setting that asks for animations to be disabled. Widgets
// find the theme of their subtree through their ancestors (a widget may carry a
// theme of its own via ZorvaTheme::attach), else the application's one.
#include <QObject>
#include <QWidget>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace zorva::ui {

class ZorvaTheme {
 public:
  template <class T>
  void set(const T& record) {
    records_[std::type_index(typeid(T))] = std::make_shared<const T>(record);
  }
  template <class T>
  void remove() {
    records_.erase(std::type_index(typeid(T)));
  }
  template <class T>
  const T* find() const {
    auto it = records_.find(std::type_index(typeid(T)));
    return it == records_.end() ? nullptr : static_cast<const T*>(it->second.get());
  }

  // The theme that applies at `widget`.
  static const ZorvaTheme& of(const QWidget* widget);
  // Attaches a theme to a subtree; a null pointer removes it.
  static void attach(QWidget* widget, std::shared_ptr<const ZorvaTheme> theme);

 private:
  std::unordered_map<std::type_index, std::shared_ptr<const void>> records_;
};

// The application-wide theme and media settings; `changed` tells views to
// repaint.
class ZorvaThemeHost : public QObject {
  Q_OBJECT
 public:
  static ZorvaThemeHost& instance();
  const ZorvaTheme& theme() const { return *theme_; }
  void setTheme(const ZorvaTheme& theme);
  bool disableAnimations() const { return disableAnimations_; }
  void setDisableAnimations(bool on);

 signals:
  void changed();

 private:
  ZorvaThemeHost();
  std::shared_ptr<const ZorvaTheme> theme_;
  bool disableAnimations_ = false;
};

// Looks up record T at `widget`, or the package default when the theme has none.
template <class T>
const T& themeRecordOf(const QWidget* widget) {
  static const T kDefault{};
  const T* r = ZorvaTheme::of(widget).find<T>();
  return r ? *r : kDefault;
}

}  // namespace zorva::ui

Q_DECLARE_METATYPE(std::shared_ptr<const zorva::ui::ZorvaTheme>)
