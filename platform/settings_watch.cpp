#include "platform/settings_watch.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pavik {
namespace {

namespace fs = std::filesystem;

// Rename into place shows as moved_to (and moved_from when the file is renamed away); an
// editor writing in place as close_write. Attribute and open-only events change nothing. The
// self events and IN_IGNORED say that the watched directory itself went away.
constexpr std::uint32_t kFileEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE |
                                      IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kGoneEvents = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF;

// Links followed from one configuration path: more than the kernel's own limit is a loop.
constexpr int kMaxLinks = 40;

constexpr const char* kLocaled = "org.freedesktop.locale1";

// Server-side filtering: the daemon sends only localed's own property changes. The sender is
// checked here, against the current owner of localed's name, because localed is started on
// demand and its unique name changes with each start.
constexpr const char* kLocaledMatch =
    "type='signal',path='/org/freedesktop/locale1',"
    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "arg0='org.freedesktop.locale1'";
constexpr const char* kOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.freedesktop.locale1'";

// How long a lost system bus waits before each new try, and how long a try may wait for the
// bus's answers.
constexpr long kRetrySeconds = 1;
constexpr std::uint64_t kCallTimeoutMicroseconds = 1'000'000;

// The (directory, entry) pairs whose changes can change what `file` reads: the file in its
// directory and, when it is a symbolic link, each link's target in turn.
void AddFileAndTargets(const std::string& file,
                       std::vector<std::pair<fs::path, std::string>>& out) {
  fs::path path(file);
  for (int link = 0; link <= kMaxLinks; ++link) {
    const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
    out.emplace_back(directory, path.filename().string());
    std::error_code error;
    if (!fs::is_symlink(path, error)) return;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return;
    path = target.is_absolute() ? target : directory / target;
  }
}

}  // namespace

struct SettingsWatch::Bus {
  sd_bus* connection = nullptr;
  std::string owner;  // the unique name that holds localed's name now; empty when none
  bool changed = false;

  ~Bus() { sd_bus_close_unref(connection); }

  static int OnChange(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* bus = static_cast<Bus*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    // Any client may send a signal that looks like localed's; only localed's own count.
    if (sender != nullptr && !bus->owner.empty() && bus->owner == sender) bus->changed = true;
    return 0;
  }

  static int OnOwnerChange(sd_bus_message* message, void* userdata, sd_bus_error*) {
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) >= 0)
      static_cast<Bus*>(userdata)->owner = new_owner;
    return 0;
  }

  // The matches are installed synchronously, the owner's match before the owner is asked:
  // once the watch exists, no signal and no change of owner can be missed.
  static std::unique_ptr<Bus> Open() {
    auto bus = std::make_unique<Bus>();
    if (sd_bus_open_system(&bus->connection) < 0) return nullptr;
    sd_bus_set_method_call_timeout(bus->connection, kCallTimeoutMicroseconds);
    if (sd_bus_add_match(bus->connection, nullptr, kOwnerMatch, &Bus::OnOwnerChange, bus.get()) <
            0 ||
        sd_bus_add_match(bus->connection, nullptr, kLocaledMatch, &Bus::OnChange, bus.get()) < 0)
      return nullptr;
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    // No owner (localed not running) is an error answer; the owner's signal will name it.
    if (sd_bus_call_method(bus->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", nullptr, &reply, "s",
                           kLocaled) >= 0 &&
        sd_bus_message_read(reply, "s", &owner) >= 0)
      bus->owner = owner;
    sd_bus_message_unref(reply);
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

SettingsWatch::SettingsWatch(const LocaleConfigPaths& paths) : paths_(paths) {
  if (!paths_.files.empty()) {
    inotify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    Rewatch();
  }
  bus_ = Bus::Open();
  if (bus_) bus_->Process();
}

SettingsWatch::~SettingsWatch() {
  if (inotify_fd_ >= 0) close(inotify_fd_);
  if (retry_fd_ >= 0) close(retry_fd_);
}

void SettingsWatch::Rewatch() {
  if (inotify_fd_ < 0) return;
  for (const Directory& directory : directories_) inotify_rm_watch(inotify_fd_, directory.wd);
  directories_.clear();
  std::vector<std::pair<fs::path, std::string>> entries;
  for (const auto& file : paths_.files) AddFileAndTargets(file, entries);
  for (auto& [directory, name] : entries) {
    // A directory that is missing is waited for in the nearest one that exists: its next
    // component appearing there counts like a change of the file.
    fs::path watched = directory;
    std::string entry = name;
    int wd = -1;
    for (;;) {
      wd = inotify_add_watch(inotify_fd_, watched.c_str(), kFileEvents);
      if (wd >= 0 || errno != ENOENT || !watched.has_relative_path()) break;
      entry = watched.filename().string();
      watched = watched.parent_path();
      if (entry.empty()) {  // a trailing "/"
        entry = watched.filename().string();
        watched = watched.parent_path();
      }
      if (watched.empty()) watched = ".";
    }
    if (wd < 0) continue;
    // inotify gives one watch descriptor per directory however often it is added.
    auto it = std::find_if(directories_.begin(), directories_.end(),
                           [wd](const Directory& d) { return d.wd == wd; });
    if (it == directories_.end()) it = directories_.insert(directories_.end(), Directory{wd, {}});
    it->names.push_back(entry);
  }
}

std::vector<int> SettingsWatch::Fds() const {
  std::vector<int> fds;
  if (inotify_fd_ >= 0 && !directories_.empty()) fds.push_back(inotify_fd_);
  if (bus_) fds.push_back(sd_bus_get_fd(bus_->connection));
  if (retry_fd_ >= 0) fds.push_back(retry_fd_);
  return fds;
}

bool SettingsWatch::Dispatch() {
  bool changed = DispatchFiles();
  if (bus_) {
    if (bus_->Process()) {
      changed = changed || bus_->changed;
      bus_->changed = false;
    } else {
      // A change may have gone by while the connection was failing. The bus is tried again
      // until it is back: a restarted daemon is a new connection.
      bus_.reset();
      changed = true;
      StartRetrying();
    }
  } else if (retry_fd_ >= 0) {
    std::uint64_t expirations = 0;
    if (read(retry_fd_, &expirations, sizeof expirations) > 0 && (bus_ = Bus::Open())) {
      close(retry_fd_);
      retry_fd_ = -1;
      bus_->Process();
      changed = true;  // whatever changed while there was no bus
    }
  }
  return changed;
}

void SettingsWatch::StartRetrying() {
  if (retry_fd_ >= 0) return;
  retry_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (retry_fd_ < 0) return;
  itimerspec period{};
  period.it_interval.tv_sec = kRetrySeconds;
  period.it_value.tv_sec = kRetrySeconds;
  timerfd_settime(retry_fd_, 0, &period, nullptr);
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
      for (const auto& directory : directories_) {
        if (directory.wd != event.wd) continue;
        if (event.mask & kGoneEvents) {
          changed = true;  // the directory went, and with it the files
          continue;
        }
        if (event.len == 0) continue;
        const std::string_view entry(name, strnlen(name, event.len));
        changed = changed || std::find(directory.names.begin(), directory.names.end(), entry) !=
                                 directory.names.end();
      }
    }
  }
  // A change of one of ours may have moved a link, a directory or the file itself: the watches
  // are laid anew to what the paths lead to now.
  if (changed) Rewatch();
  return changed;
}

}  // namespace pavik
