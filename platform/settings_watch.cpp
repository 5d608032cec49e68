#include "platform/settings_watch.h"

#include <sys/inotify.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pavik {
namespace {

// Rename into place shows as moved_to (and moved_from when the file is renamed away); an
// editor writing in place as close_write. Attribute and open-only events change nothing.
constexpr std::uint32_t kFileEvents =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_DELETE;

// Server-side filtering: the daemon sends only localed's own property changes. The sender is
// left out because localed is started on demand and its unique name changes with each start.
constexpr const char* kLocaledMatch =
    "type='signal',path='/org/freedesktop/locale1',"
    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "arg0='org.freedesktop.locale1'";

}  // namespace

struct SettingsWatch::Bus {
  sd_bus* connection = nullptr;
  bool changed = false;

  ~Bus() { sd_bus_close_unref(connection); }

  static int OnChange(sd_bus_message*, void* userdata, sd_bus_error*) {
    static_cast<Bus*>(userdata)->changed = true;
    return 0;
  }

  // The match is installed synchronously: once the watch exists, no signal can be missed.
  static std::unique_ptr<Bus> Open() {
    auto bus = std::make_unique<Bus>();
    if (sd_bus_open_system(&bus->connection) < 0) return nullptr;
    if (sd_bus_add_match(bus->connection, nullptr, kLocaledMatch, &Bus::OnChange, bus.get()) < 0)
      return nullptr;
    return bus;
  }

  // Messages that came in while the match was installed sit in sd-bus's own queue and leave
  // the fd quiet, so the queue is emptied to the end on every call. False when the connection
  // is gone.
  bool Process() {
    for (;;) {
      const int r = sd_bus_process(connection, nullptr);
      if (r < 0) return false;
      if (r == 0) return true;
    }
  }
};

SettingsWatch::SettingsWatch() : SettingsWatch(SystemLocaleConfigPaths()) {}

SettingsWatch::SettingsWatch(const LocaleConfigPaths& paths) {
  inotify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_fd_ >= 0) {
    for (const auto& file : paths.files) {
      const std::filesystem::path path(file);
      const std::string directory = path.has_parent_path() ? path.parent_path().string() : ".";
      // inotify gives one watch descriptor per directory however often it is added.
      const int wd = inotify_add_watch(inotify_fd_, directory.c_str(), kFileEvents | IN_ONLYDIR);
      if (wd < 0) continue;
      auto it = std::find_if(directories_.begin(), directories_.end(),
                             [wd](const Directory& d) { return d.wd == wd; });
      if (it == directories_.end()) it = directories_.insert(directories_.end(), Directory{wd, {}});
      it->names.push_back(path.filename().string());
    }
    if (directories_.empty()) {
      close(inotify_fd_);
      inotify_fd_ = -1;
    }
  }
  bus_ = Bus::Open();
  if (bus_) bus_->Process();
}

SettingsWatch::~SettingsWatch() {
  if (inotify_fd_ >= 0) close(inotify_fd_);
}

std::vector<int> SettingsWatch::Fds() const {
  std::vector<int> fds;
  if (inotify_fd_ >= 0) fds.push_back(inotify_fd_);
  if (bus_) fds.push_back(sd_bus_get_fd(bus_->connection));
  return fds;
}

bool SettingsWatch::Dispatch() {
  bool changed = DispatchFiles();
  if (bus_) {
    if (bus_->Process()) {
      changed = changed || bus_->changed;
      bus_->changed = false;
    } else {
      // A change may have gone by while the connection was failing.
      bus_.reset();
      changed = true;
    }
  }
  return changed;
}

bool SettingsWatch::DispatchFiles() {
  if (inotify_fd_ < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(inotify_fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto end = static_cast<std::size_t>(got);
    for (std::size_t at = 0; at + sizeof(inotify_event) <= end;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += sizeof event + event.len;
      // An overflowed queue has lost events, any of which may have been ours.
      if (event.mask & IN_Q_OVERFLOW) {
        changed = true;
        continue;
      }
      if (event.len == 0) continue;
      for (const auto& directory : directories_) {
        if (directory.wd != event.wd) continue;
        const std::string_view entry(name, strnlen(name, event.len));
        changed = changed || std::find(directory.names.begin(), directory.names.end(), entry) !=
                                 directory.names.end();
      }
    }
  }
  return changed;
}

}  // namespace pavik
