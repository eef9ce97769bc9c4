#include "object_census.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <mutex>
#include <unordered_set>

// Qt's hook table (the one debugging tools use): entry 3 is called from every
// QObject's constructor, entry 4 from its destructor.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace zorva::soak {
namespace {

constexpr int kAddObject = 3;
constexpr int kRemoveObject = 4;
using Hook = void (*)(QObject*);

std::mutex& censusMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<QObject*>& live() {
  static std::unordered_set<QObject*> objects;
  return objects;
}
Hook previousAdd = nullptr;
Hook previousRemove = nullptr;

void onAdd(QObject* o) {
  {
    std::lock_guard lock(censusMutex());
    live().insert(o);
  }
  if (previousAdd) previousAdd(o);
}

void onRemove(QObject* o) {
  {
    std::lock_guard lock(censusMutex());
    live().erase(o);
  }
  if (previousRemove) previousRemove(o);
}

}  // namespace

void ObjectCensus::install() {
  previousAdd = reinterpret_cast<Hook>(qtHookData[kAddObject]);
  previousRemove = reinterpret_cast<Hook>(qtHookData[kRemoveObject]);
  qtHookData[kAddObject] = reinterpret_cast<quintptr>(&onAdd);
  qtHookData[kRemoveObject] = reinterpret_cast<quintptr>(&onRemove);
}

ObjectCensus::Snapshot ObjectCensus::take() {
  Snapshot s;
  QThread* ui = QCoreApplication::instance()->thread();
  std::lock_guard lock(censusMutex());
  s.total = static_cast<int>(live().size());
  for (QObject* o : live()) {
    // Only the UI thread's objects are inspected: none of them can be halfway
    // through its destructor while this runs on that thread.
    if (o->thread() != ui) continue;
    ++s.byClass[QString::fromLatin1(o->metaObject()->className())];
    if (auto* timer = qobject_cast<QTimer*>(o); timer && timer->isActive()) ++s.activeTimers;
    if (auto* reply = qobject_cast<QNetworkReply*>(o);
        reply && reply->isRunning() && !reply->url().path().endsWith("/events"))
      ++s.pendingReplies;
  }
  return s;
}

}  // namespace zorva::soak
