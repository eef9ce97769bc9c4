#pragma once

#include <QString>
#include <QStringList>

class QWidget;

#if defined(_WIN32)
#  if defined(ZORVA_APP_BUILDING)
#    define ZORVA_APP_API __declspec(dllexport)
#  else
#    define ZORVA_APP_API __declspec(dllimport)
#  endif
#else
#  define ZORVA_APP_API __attribute__((visibility("default")))
#endif

namespace zorva {

// What the runner's window offers the application code.
class EngineHost {
 public:
  virtual ~EngineHost() = default;
  // Shows the application's root view in the window's content area.
  virtual void mountRootView(QWidget* view) = 0;
};

// The one entry of the application code, called by the runner on the UI
// thread once the window exists.
ZORVA_APP_API void appMain(EngineHost& host);

}  // namespace zorva
