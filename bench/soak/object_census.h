#pragma once

#include <QString>
#include <map>

class QObject;

namespace zorva::soak {

// Counts the live QObjects of the process through Qt's object hooks, so that
// objects piling up (replies, timers, views) show by class.
class ObjectCensus {
 public:
  // Installs the hooks; objects made before this are not counted.
  static void install();

  struct Snapshot {
    int total = 0;  // every thread
    // Objects of the UI thread by class name.
    std::map<QString, int> byClass;
    int activeTimers = 0;  // running QTimers of the UI thread
    // Running replies of the UI thread other than the event stream's.
    int pendingReplies = 0;
  };
  // Call on the UI thread.
  static Snapshot take();
};

}  // namespace zorva::soak
