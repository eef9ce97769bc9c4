#pragma once

#include "foundation/theme/zorva_theme.h"

namespace zorva::test {

// The process-wide theme host's theme and animation switch as they were when
// this was made, put back when it goes: suites of several folders run in one
// program, and a later test must not inherit a theme it did not set.
class ThemeHostState {
 public:
  ThemeHostState()
      : theme_(ui::ZorvaThemeHost::instance().theme()),
        noAnimations_(ui::ZorvaThemeHost::instance().disableAnimations()) {}
  ~ThemeHostState() {
    ui::ZorvaThemeHost::instance().setTheme(theme_);
    ui::ZorvaThemeHost::instance().setDisableAnimations(noAnimations_);
  }
  ThemeHostState(const ThemeHostState&) = delete;
  ThemeHostState& operator=(const ThemeHostState&) = delete;

 private:
  ui::ZorvaTheme theme_;
  bool noAnimations_;
};

}  // namespace zorva::test
