// Starts one program on the current X display and times, from just before
// the fork, the first top-level window being mapped and the first pixels
// drawn into it; then reads the process's peak resident memory and thread
// count, at the first frame and again once start-up has settled.
//
//   start_probe [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
//
// Prints one JSON line. The program learns nothing of the probe: the same
// measure holds for any X client.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct ProcessFigures {
  long peakKib = -1;
  long residentKib = -1;
  long threads = -1;
};

ProcessFigures readStatus(pid_t pid) {
  ProcessFigures f;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    auto value = [&line] { return std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10); };
    if (line.rfind("VmHWM:", 0) == 0) f.peakKib = value();
    if (line.rfind("VmRSS:", 0) == 0) f.residentKib = value();
    if (line.rfind("Threads:", 0) == 0) f.threads = value();
  }
  return f;
}

// Whether any pixel of a row through the window's middle is no longer the
// black of the bare screen. A window that paints nothing stays black.
bool drawn(xcb_connection_t* c, xcb_window_t w, uint16_t width, uint16_t height) {
  if (width == 0 || height == 0) return false;
  const int16_t rows[] = {int16_t(height / 2), int16_t(height / 4), int16_t(height * 3 / 4)};
  for (int16_t y : rows) {
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, y, width, 1, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c, cookie, nullptr), &std::free);
    if (!reply) return false;
    const uint8_t* data = xcb_get_image_data(reply.get());
    const int length = xcb_get_image_data_length(reply.get());
    for (int i = 0; i < length; ++i) {
      if (data[i] != 0) return true;
    }
  }
  return false;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10'000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int settleMs = 1500;
  int timeoutMs = 20'000;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--settle-ms" && first + 1 < argc) {
      settleMs = std::atoi(argv[++first]);
    } else if (arg == "--timeout-ms" && first + 1 < argc) {
      timeoutMs = std::atoi(argv[++first]);
    } else {
      std::fprintf(stderr, "usage: start_probe [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]\n");
      return 2;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr, "start_probe: no program\n");
    return 2;
  }

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "start_probe: cannot open the display\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  const double start = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (pid < 0) return 1;

  double mappedAt = -1;
  double drawnAt = -1;
  xcb_window_t window = XCB_NONE;
  uint16_t width = 0;
  uint16_t height = 0;
  int status = 0;
  bool exited = false;
  while (drawnAt < 0) {
    if (nowMs() - start > timeoutMs) break;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && window == XCB_NONE) {
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (!map->override_redirect) {
          mappedAt = nowMs() - start;
          window = map->window;
          auto geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
          if (geometry) {
            width = geometry->width;
            height = geometry->height;
            std::free(geometry);
          }
        }
      }
      std::free(e);
    }
    if (window != XCB_NONE && drawn(c, window, width, height)) {
      drawnAt = nowMs() - start;
      break;
    }
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&fd, 1, window == XCB_NONE ? 2 : 1);
  }

  ProcessFigures atFrame;
  ProcessFigures settled;
  if (drawnAt >= 0) {
    atFrame = readStatus(pid);
    const double until = nowMs() + settleMs;
    while (nowMs() < until && waitpid(pid, &status, WNOHANG) != pid) usleep(20'000);
    settled = readStatus(pid);
  }
  if (!exited) stop(pid);
  xcb_disconnect(c);

  std::printf(
      "{\"ok\": %s, \"mapped_ms\": %.2f, \"drawn_ms\": %.2f, \"peak_kib_at_frame\": %ld, "
      "\"threads_at_frame\": %ld, \"peak_kib\": %ld, \"resident_kib\": %ld, \"threads\": %ld}\n",
      drawnAt >= 0 ? "true" : "false", mappedAt, drawnAt, atFrame.peakKib, atFrame.threads, settled.peakKib,
      settled.residentKib, settled.threads);
  return drawnAt >= 0 ? 0 : 1;
}
