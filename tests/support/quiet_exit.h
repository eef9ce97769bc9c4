#pragma once
// LeakSanitizer's check stops every thread with ptrace, and a thread that ends
// meanwhile crashes its tracer ("Tracer caught signal 11"). Qt's threads are
// detached: after QThread::wait returns they still unwind, and Qt's global
// threads (D-Bus, proxy lookup) end during exit, right before the usual check
// at exit. So the check runs here, once every other thread sleeps, and not
// again at exit.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <chrono>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZORVA_TEST_HAS_LSAN 1
#endif
#endif
#if defined(ZORVA_TEST_HAS_LSAN)
#include <sanitizer/lsan_interface.h>
#endif
#if defined(Q_OS_LINUX)
#include <unistd.h>
#endif

namespace zorva::test {

// True when no thread but the caller is running or ending.
inline bool otherThreadsSleep() {
#if defined(Q_OS_LINUX)
  const QString self = QString::number(gettid());
  const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& tid : tasks) {
    if (tid == self) continue;
    QFile stat("/proc/self/task/" + tid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;  // gone meanwhile
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    if (end < 0 || end + 2 >= line.size()) continue;
    const char state = line.at(end + 2);
    if (state == 'R' || state == 'D') return false;  // running, or ending
  }
#endif
  return true;
}

inline void checkLeaksOnceThreadsRest() {
#if defined(ZORVA_TEST_HAS_LSAN)
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!otherThreadsSleep() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  __lsan_do_leak_check();  // ends the process on a leak, as the check at exit does
#endif
}

}  // namespace zorva::test
