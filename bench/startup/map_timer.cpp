// map_timer: starts one program and measures, from outside it, how long it takes until its
// window is on the screen and how much memory it holds once it has settled.
//
//   map_timer [--name TEXT] [--idle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
//
// Before the program is started, the root window's SubstructureNotify events are selected, so
// the X server reports every top-level window that is mapped; the clock runs from just before
// fork() to the arrival of the first MapNotify of a window whose name contains TEXT (any window
// when TEXT is empty). Without a window manager a top-level is a child of the root, so the
// MapNotify is the map request itself being granted; this is what "on the screen" means here.
// Waiting on the X connection wakes at once on the event, unlike polling for the window.
//
// "Settled" is the first moment when the program's CPU time has not moved for --idle-ms; then
// Rss and Pss are read from /proc/PID/smaps_rollup (Pss shares the shared libraries' pages
// among the processes that map them, so it is the fairer figure of what one program costs).
//
// Prints one line: "map_ms=<ms> settle_ms=<ms> rss_kib=<KiB> pss_kib=<KiB> name=<window name>"
// and exits 0; exits 2 when the program exits, or its window does not come, before the timeout.
// The program is ended with SIGTERM to its process group (SIGKILL after a second).

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
  std::string name;
  long idle_ms = 300;
  long timeout_ms = 30000;
  std::vector<char*> argv;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "map_timer: %s\nusage: map_timer [--name TEXT] [--idle-ms N] [--timeout-ms N] -- "
               "PROGRAM [ARGS...]\n",
               why);
  std::exit(64);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) Usage("an option lacks its value");
    if (arg == "--name") {
      options.name = argv[++i];
    } else if (arg == "--idle-ms") {
      options.idle_ms = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--timeout-ms") {
      options.timeout_ms = std::strtol(argv[++i], nullptr, 10);
    } else {
      Usage("unknown option");
    }
  }
  for (; i < argc; ++i) options.argv.push_back(argv[i]);
  if (options.argv.empty()) Usage("no program given");
  options.argv.push_back(nullptr);
  return options;
}

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

std::string TextProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  const auto cookie = xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  std::string text;
  if (reply != nullptr && reply->format == 8) {
    text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return text;
}

// The name a window manager would show: the EWMH UTF-8 name when set, else the ICCCM one.
std::string WindowName(xcb_connection_t* c, xcb_window_t window, xcb_atom_t net_wm_name) {
  std::string name = TextProperty(c, window, net_wm_name);
  return name.empty() ? TextProperty(c, window, XCB_ATOM_WM_NAME) : name;
}

// utime + stime of the process, in clock ticks; nullopt once the process is gone.
std::optional<unsigned long long> CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The command name in parentheses may hold blanks: fields are counted after its ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  for (int n = 3; fields >> field; ++n) {
    if (n == 14) utime = std::stoull(field);
    if (n == 15) {
      stime = std::stoull(field);
      return utime + stime;
    }
  }
  return std::nullopt;
}

long RollupKib(pid_t pid, std::string_view key) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
        line[key.size()] == ':') {
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

void EndProgram(pid_t pid) {
  kill(-pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "map_timer: cannot open the X display (DISPLAY=%s)\n",
                 std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
    return 2;
  }
  const int xfd = xcb_get_file_descriptor(c);
  fcntl(xfd, F_SETFD, FD_CLOEXEC);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t net_wm_name = Atom(c, "_NET_WM_NAME");
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // A checked request is a round trip: the selection is in force before the program starts.
  xcb_generic_error_t* error = xcb_request_check(
      c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask));
  if (error != nullptr) {
    std::fprintf(stderr, "map_timer: cannot select the root window's events\n");
    return 2;
  }

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("map_timer: fork");
    return 2;
  }
  if (pid == 0) {
    // Its own process group, so that helpers it starts are ended with it.
    setpgid(0, 0);
    execvp(options.argv[0], options.argv.data());
    std::perror("map_timer: exec");
    _exit(127);
  }
  setpgid(pid, pid);

  double mapped = -1;
  std::string shown;
  while (mapped < 0) {
    const double left = static_cast<double>(options.timeout_ms) - (NowMs() - start);
    if (left <= 0) break;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "map_timer: %s exited before its window was mapped\n", options.argv[0]);
      return 2;
    }
    pollfd pfd{xfd, POLLIN, 0};
    // Short slices, so that a program that dies without a window is noticed soon.
    if (poll(&pfd, 1, left < 100 ? static_cast<int>(left) + 1 : 100) < 0 && errno != EINTR) break;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const double at = NowMs();
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        const std::string name = WindowName(c, map->window, net_wm_name);
        if (name.find(options.name) != std::string::npos &&
            (!options.name.empty() || !map->override_redirect)) {
          mapped = at - start;
          shown = name;
        }
      }
      std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) break;
  }
  if (mapped < 0) {
    std::fprintf(stderr, "map_timer: no window named \"%s\" within %ld ms\n", options.name.c_str(),
                 options.timeout_ms);
    EndProgram(pid);
    return 2;
  }

  // Settled: CPU time unchanged over idle_ms, sampled every 20 ms.
  const double settle_start = NowMs();
  auto last = CpuTicks(pid);
  double still_since = NowMs();
  while (last && NowMs() - still_since < static_cast<double>(options.idle_ms) &&
         NowMs() - start < static_cast<double>(options.timeout_ms)) {
    usleep(20000);
    const auto now = CpuTicks(pid);
    if (now != last) still_since = NowMs();
    last = now;
  }
  const double settled = NowMs() - settle_start - static_cast<double>(options.idle_ms);
  const long rss = RollupKib(pid, "Rss");
  const long pss = RollupKib(pid, "Pss");
  EndProgram(pid);
  xcb_disconnect(c);
  if (rss < 0 || pss < 0) {
    std::fprintf(stderr, "map_timer: %s ended before its memory was read\n", options.argv[0]);
    return 2;
  }
  std::printf("map_ms=%.1f settle_ms=%.0f rss_kib=%ld pss_kib=%ld name=%s\n", mapped,
              settled < 0 ? 0.0 : settled, rss, pss, shown.c_str());
  return 0;
}
