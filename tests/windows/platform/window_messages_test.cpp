// The registered activate message, its hand-off to the running instance's
// window and the window's answer to it.
#include <windows.h>

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "instance_lock.h"
#include "window_messages.h"

using namespace zorva::runner;

namespace {

// The class the toolkit registers for its top-level windows (version 6.4.3).
const wchar_t* toolkitWindowClass() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Qt643QWindowIcon";
    return RegisterClassW(&wc) != 0;
  }();
  return registered ? L"Qt643QWindowIcon" : L"STATIC";
}

// A top-level window titled "ZorvaVPN" on a thread of its own, which records
// the activate messages it receives.
class RunningInstanceWindow {
 public:
  explicit RunningInstanceWindow(const wchar_t* windowClass = toolkitWindowClass()) {
    thread_ = std::thread([this, windowClass] {
      thread_id_ = GetCurrentThreadId();
      hwnd_ = CreateWindowExW(0, windowClass, L"ZorvaVPN", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
      created_ = true;
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (classifyNativeMessage(&msg) == NativeWindowEvent::Activate && msg.hwnd == hwnd_) {
          params_ok_ = msg.wParam == 0 && msg.lParam == 0;
          ++activations_;
        }
        DispatchMessageW(&msg);
      }
      DestroyWindow(hwnd_);
    });
    while (!created_) Sleep(1);
  }
  ~RunningInstanceWindow() {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  int activations() const { return activations_; }
  bool paramsOk() const { return params_ok_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> thread_id_{0};
  HWND hwnd_ = nullptr;
  std::atomic<bool> created_{false};
  std::atomic<int> activations_{0};
  std::atomic<bool> params_ok_{false};
};

TEST(WindowMessagesTest, ActivateMessageIsTheRegisteredOne) {
  // Registered during static initialisation, so the id is there before any
  // code of the program asked for it.
  EXPECT_NE(activateWindowMessage(), 0u);
  EXPECT_EQ(activateWindowMessage(), RegisterWindowMessageW(L"ZorvaVPN.ActivateWindow"));
}

TEST(WindowMessagesTest, ClassifiesNativeMessages) {
  struct Case {
    UINT message;
    NativeWindowEvent event;
  } cases[] = {
      {activateWindowMessage(), NativeWindowEvent::Activate},
      {WM_SETTINGCHANGE, NativeWindowEvent::ThemeChanged},
      {WM_DWMCOLORIZATIONCOLORCHANGED, NativeWindowEvent::ThemeChanged},
      {WM_PAINT, NativeWindowEvent::None},
  };
  for (const Case& c : cases) {
    MSG msg{};
    msg.message = c.message;
    EXPECT_EQ(classifyNativeMessage(&msg), c.event) << c.message;
  }
  EXPECT_EQ(classifyNativeMessage(nullptr), NativeWindowEvent::None);
}

TEST(WindowMessagesTest, WakingPostsTheActivateMessageToTheRunningWindow) {
  RunningInstanceWindow running;
  ASSERT_NE(running.hwnd(), nullptr);
  wakeRunningInstanceWindow();
  for (int i = 0; i < 200 && running.activations() == 0; ++i) Sleep(5);
  EXPECT_EQ(running.activations(), 1);
  EXPECT_TRUE(running.paramsOk());
}

// A window of another class that only shares the title (a folder named like
// the program, say) is no running instance: it is passed over.
TEST(WindowMessagesTest, WakingMatchesTheWindowClassAsWellAsTheTitle) {
  RunningInstanceWindow folder(L"STATIC");
  RunningInstanceWindow running;
  ASSERT_NE(folder.hwnd(), nullptr);
  wakeRunningInstanceWindow();
  for (int i = 0; i < 200 && running.activations() == 0; ++i) Sleep(5);
  EXPECT_EQ(running.activations(), 1);
  Sleep(50);
  EXPECT_EQ(folder.activations(), 0);
}

TEST(WindowMessagesTest, WakingWithoutARunningWindowDoesNothing) {
  ASSERT_EQ(FindWindowW(nullptr, L"ZorvaVPN"), nullptr);
  wakeRunningInstanceWindow();
}

TEST(WindowMessagesTest, ForegroundRestoresAMinimisedWindowAndShowsAHiddenOne) {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(hwnd));
  bringToForeground(hwnd);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ShowWindow(hwnd, SW_HIDE);
  bringToForeground(hwnd);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  bringToForeground(nullptr);
  DestroyWindow(hwnd);
}

}  // namespace
